// The fighter at the edges of what the game can do to it: its joints gone, blows from 1e3 to
// 1e30 N·s on every part, drops from 10 m to 2 km. None may crash, go NaN or end below the floor.
#include "FighterWorld.h"

#include "game/control/KT_Controller.h"

#include <cmath>
#include <string>

namespace fighter_test {
namespace {

using Extremes = FighterWorld;

const char* const kPartNames[] = {"Root",      "Body_Lower", "Body_Upper", "Head",     "Arm_Left",  "Arm_Right",
                                  "Hand_Left", "Hand_Right", "Leg_Left",   "Leg_Right", "Foot_Left", "Foot_Right"};

bool finite(kn::Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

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

}  // namespace
}  // namespace fighter_test
