// Fighters under the loads of a fight, with the joint trees solved exactly: a charged punch's
// whole impulse in one hand, blows that drive a standing fighter into the floor, a fighter
// hanging by a hand, one fighter hanging from another.
// Joint impulses are internal, so the fighter's momentum changes by what came from outside,
// and no joint may open.
#include "FighterWorld.h"

#include "engine/physics/FixedJoint.h"

#include <cmath>

namespace fighter_test {
namespace {

class Load : public FighterWorld {
protected:
    static std::vector<kn::RigidBody*> parts(const Fighter& f) { return f.root.getComponentsInChildren<kn::RigidBody>(); }
    static kn::Vec3 momentum(const Fighter& f) {
        kn::Vec3 sum(0);
        for (kn::RigidBody* b : parts(f)) sum += b->mass * b->velocity();
        return sum;
    }
    static bool finite(const Fighter& f) {
        for (kn::RigidBody* b : parts(f)) {
            const kn::Vec3 p = b->position(), v = b->velocity(), w = b->angularVelocity();
            for (float x : {p.x, p.y, p.z, v.x, v.y, v.z, w.x, w.y, w.z})
                if (!std::isfinite(x)) return false;
        }
        return true;
    }
    // The widest any joint of the world stands open after the last step, m.
    float widestGap() {
        float widest = 0;
        for (kn::Joint* j : engine.findComponents<kn::Joint>()) widest = std::max(widest, j->anchorGap());
        return widest;
    }
    // Holds a fighter's hand where it is: to the world, or to a part of another fighter.
    kn::FixedJoint& hold(kn::RigidBody& hand, kn::RigidBody* by = nullptr) {
        auto& grip = hand.object().addComponent<kn::FixedJoint>();
        grip.connectedBody = by;
        return grip;
    }
};

// The whole ramp of a charged punch in one step, forward on the right hand.
TEST_F(Load, APunchsWholeImpulseInOneHandMovesTheFighterAndOpensNoJoint) {
    Fighter f = spawn();
    step(50);
    // For the step of the blow the floor and gravity are taken away, so that the joints are
    // all that acts inside the fighter: its drives and its root's drive to the world turn it
    // but move no momentum, and the spin limit keeps the momentum its joints pass on. (On the
    // floor, its contacts add some 40 N s of their own in that step.)
    engine.find("Floor")->getComponent<kn::BoxCollider>()->setEnabled(false);
    world.setGravity(kn::Vec3(0));
    const kn::Vec3 impulse(0, 0, 1400);
    const kn::Vec3 before = momentum(f);
    f.rig.handRightPhysics->addForce(impulse, kn::ForceMode::Impulse);
    step();
    ASSERT_TRUE(finite(f));
    EXPECT_LT(glm::length(momentum(f) - before - impulse), 0.01f * glm::length(impulse));
    EXPECT_LT(widestGap(), 0.005f);
    // Then back on the floor, with gravity, as it flies off and lands.
    engine.find("Floor")->getComponent<kn::BoxCollider>()->setEnabled(true);
    world.setGravity(kn::Vec3(0, -9.81f, 0));
    float widest = 0;
    for (int i = 0; i < 50; ++i) {
        step();
        ASSERT_TRUE(finite(f)) << i;
        widest = std::max(widest, widestGap());
    }
    EXPECT_LT(widest, 0.005f);
}

// Blows straight down on the head of a standing fighter, up to 1e5 N s: the floor stops the
// whole body at its feet, so no joint opens and nothing goes through. (With the contacts solved
// against the one body they touch, 1e4 N s drove the body on into the floor and opened its
// joints by half a metre.) The crushed body springs back off the floor, and after 1e5 N s a
// hundredth of the blow may throw it sideways at 20 m/s, off the 40 m floor within a second:
// what falls past the floor's edge has not gone through it.
TEST_F(Load, BlowsThatDriveAFighterIntoTheFloorOpenNoJoint) {
    auto overTheFloor = [](kn::Vec3 p) { return std::abs(p.x) < 20 && std::abs(p.z) < 20; };
    for (float blow : {1e3f, 1e4f, 1e5f}) {
        SCOPED_TRACE(blow);
        Fighter f = spawn();
        step(25);
        f.rig.headPhysics->addForce({0, -blow, 0}, kn::ForceMode::Impulse);
        float widest = 0, lowest = INFINITY;
        for (int i = 0; i < 100; ++i) {
            step();
            ASSERT_TRUE(finite(f)) << i;
            widest = std::max(widest, widestGap());
            for (kn::RigidBody* b : parts(f))
                if (overTheFloor(b->position())) lowest = std::min(lowest, b->position().y);
        }
        EXPECT_LT(widest, 0.005f);
        EXPECT_GT(lowest, 0);  // every part's centre stays above the floor's top
        engine.destroy(f.root);
        step();
    }
}

// Held by one hand high above the floor for a minute.
TEST_F(Load, AFighterHangingByOneHandKeepsEveryJointShut) {
    Fighter f = spawn({}, kn::Vec3(0, 3, 0));
    hold(*f.rig.handLeftPhysics);
    float widest = 0;
    for (int i = 0; i < 3000; ++i) {
        step();
        ASSERT_TRUE(finite(f)) << i;
        if (i >= 10) widest = std::max(widest, widestGap());
    }
    EXPECT_LT(widest, 0.001f);
    EXPECT_GT(f.rig.footLeftPhysics->position().y, 0.5f);  // still hanging, not lying on the floor
}

// One fighter hangs by a hand from the world; a second, 70 kg, hangs from its other hand for a
// minute, once by one grip and once by both hands on it. The first grip joins the two
// fighters' trees into one; the second closes a loop through straight arms, whose elbows hinge
// about the line between the shoulders: held all but twice in the direction of the grip's width.
TEST_F(Load, AFighterHangingFromAnothersHandKeepsEveryJointShut) {
    for (bool bothHands : {false, true}) {
        SCOPED_TRACE(bothHands ? "both hands" : "one hand");
        Fighter holder = spawn({.name = "Holder"}, kn::Vec3(0, 4, 0));
        hold(*holder.rig.handLeftPhysics);
        Fighter hanging = spawn({.name = "Hanging", .player = false}, kn::Vec3(0.5f, 2.8f, 0.0f));
        step();
        hold(*hanging.rig.handLeftPhysics, holder.rig.handRightPhysics.get());
        if (bothHands) hold(*hanging.rig.handRightPhysics, holder.rig.handRightPhysics.get());
        float widest = 0;
        for (int i = 0; i < 3000; ++i) {
            step();
            ASSERT_TRUE(finite(hanging) && finite(holder)) << i;
            if (i >= 10) widest = std::max(widest, widestGap());
        }
        EXPECT_LT(widest, 0.001f);
        engine.destroy(holder.root);
        engine.destroy(hanging.root);
        step();
    }
}

}  // namespace
}  // namespace fighter_test
