// The fighter at the edges of what the game can do to it: its joints gone, blows from 1e3 to
// 1e30 N·s on every part, drops from 10 m to 2 km. None may crash, go NaN or end below the floor.
#include "FighterWorld.h"

#include "engine/physics/Joint.h"
#include "game/control/KT_Controller.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace fighter_test {
namespace {

// The floor the tests throw fighters at: as thin as the sandbox's, its top at y = 0.
constexpr float kFloorThickness = 0.4f;

class Extremes : public FighterWorld {
protected:
    // Wide enough that nothing flung along it at the top speed (500 m/s) leaves it within the
    // second the tests watch: a blow at 45 degrees carries the whole fighter along at 350 m/s.
    void SetUp() override {
        FighterWorld::SetUp();
        kn::Object& floor = engine.createObject("Wide_Floor");
        floor.transform().localPosition = {0, -kFloorThickness / 2, 0};
        floor.addComponent<kn::BoxCollider>().size = {1200, kFloorThickness, 1200};
    }
};

const char* const kPartNames[] = {"Root",      "Body_Lower", "Body_Upper", "Head",     "Arm_Left",  "Arm_Right",
                                  "Hand_Left", "Hand_Right", "Leg_Left",   "Leg_Right", "Foot_Left", "Foot_Right"};

bool finite(kn::Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// m: how far the fighter's widest joint stands open now.
float widestGap(const Fighter& f) {
    float widest = 0;
    for (kn::Joint* joint : f.root.getComponentsInChildren<kn::Joint>()) widest = std::max(widest, joint->anchorGap());
    return widest;
}

// The game code reads its joints every step: with them gone (broken, or cut off) it carries on
// through standing, flight, the fall and the limp that follows, its head tracking a target.
TEST_F(Extremes, AFighterWhoseJointsAreGoneCarriesOn) {
    Fighter f = spawn();
    kn::Object& target = engine.createObject("Target");
    target.transform().localPosition = {0, 1.6f, 1};
    f.root.getComponent<KT_Controller>()->AddGo(&target);
    step();
    for (const kn::Ref<kn::D6Joint>& joint : f.rig.playerJoints) engine.destroy(*joint);
    step();
    for (const kn::Ref<kn::D6Joint>& joint : f.rig.playerJoints) ASSERT_FALSE(joint);
    f.pelvis().addForce({0, 800, 0}, kn::ForceMode::Impulse);  // up, then falling
    step(150);
    for (kn::RigidBody* body : f.root.getComponentsInChildren<kn::RigidBody>()) EXPECT_TRUE(finite(body->position()));
}

// What is wrong with the fighter's bodies, or an empty string: a body not finite, or one whose
// centre has gone past the floor's underside when it should still be on the floor.
std::string faults(const Fighter& f, bool onTheFloor) {
    std::string found;
    for (kn::RigidBody* b : f.root.getComponentsInChildren<kn::RigidBody>()) {
        if (!finite(b->position()) || !finite(b->velocity())) found += " " + b->object().name + " not finite;";
        else if (onTheFloor && b->position().y < -kFloorThickness) found += " " + b->object().name + " below the floor;";
    }
    return found;
}

// Blows from 1e3 to 1e30 N·s on every part, down, down at 45° and up: the struck part moves
// as fast as the game can ever make it. From 1e5 N·s on, every part that reaches the floor is
// fast enough to be cut off: what is cut off and what is left stay above the floor alike.
// Each blow lands after the fighter has settled for a few steps, at three lengths: where its
// legs meet the floor after a blow depends on how it stood, and which hits took a leg through
// the floor changed with each length.
TEST_F(Extremes, BlowsOfAnySizeOnAnyPartLeaveEveryBodyFiniteAndAboveTheFloor) {
    const float kBlows[] = {1e3f, 1e4f, 1e5f, 1e6f, 1e9f, 1e12f, 1e15f, 1e18f, 1e21f, 1e24f, 1e27f, 1e30f};
    struct Direction {
        const char* name;
        kn::Vec3 unit;
        bool staysOnTheFloor;  // an upward blow sends the fighter away for good
    };
    const Direction kDirections[] = {{"down", {0, -1, 0}, true},
                                     {"down at 45 degrees", glm::normalize(kn::Vec3(0, -1, 1)), true},
                                     {"up", {0, 1, 0}, false}};
    const int kSettleSteps[] = {4, 5, 10};
    std::string failed;
    for (int settle : kSettleSteps) {
        for (const Direction& direction : kDirections) {
            for (const char* part : kPartNames) {
                for (float blow : kBlows) {
                    Fighter f = spawn();
                    step(settle);
                    f.root.findDescendant(part)->getComponent<kn::RigidBody>()->addForce(direction.unit * blow,
                                                                                           kn::ForceMode::Impulse);
                    std::string found;
                    for (int i = 1; i <= 50 && found.empty(); ++i) {
                        step();
                        found = faults(f, direction.staysOnTheFloor);
                        if (!found.empty()) found += " at step " + std::to_string(i);
                    }
                    if (!found.empty()) {
                        char blowText[16];
                        std::snprintf(blowText, sizeof blowText, "%g", blow);
                        failed += "\n  settled " + std::to_string(settle) + " steps, " + part + " " + direction.name + " " + blowText + ":" + found;
                    }
                    engine.destroy(f.root);
                    step();
                }
            }
        }
    }
    EXPECT_EQ(failed, "");
}

// Dropped from 10 m to 2 km, the fighter lands (at up to 198 m/s) on the thin floor and stays
// on it, its joints shut on the way down and through the landing. A hard landing is a blow from
// the floor on every part that strikes it, which may throw the fighter up again: it is given
// four seconds to come down.
TEST_F(Extremes, DropsFromAnyHeightLandOnTheFloor) {
    for (float height : {10.0f, 50.0f, 200.0f, 500.0f, 2000.0f}) {
        SCOPED_TRACE(height);
        Fighter f = spawn({}, {0, height, 0});
        const int fallSteps = int(std::sqrt(2 * height / 9.81f) / kStep);
        std::string found;
        float widest = 0;
        for (int i = 0; i < fallSteps + 200 && found.empty(); ++i) {
            step();
            found = faults(f, true);
            widest = std::max(widest, widestGap(f));
        }
        EXPECT_EQ(found, "");
        EXPECT_LT(widest, 0.005f);
        EXPECT_LT(f.rootHeight(), 2);  // it came down
        engine.destroy(f.root);
        step();
    }
}

}  // namespace
}  // namespace fighter_test
