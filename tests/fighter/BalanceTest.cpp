// The balance half of the procedural body control on the real template: rest targets, the
// lean corrections and catching poses, and when the balance leaves the body alone. The
// fighter is frozen in its rest pose (every body kinematic) and the centre-of-mass marker is
// placed by the test, so that each case sees exactly the lean it names.
#include "FighterWorld.h"

#include "game/fighter/ControllerFlags.h"
#include "game/weapons/KT_Weapons.h"

#include <cmath>

namespace fighter_test {
namespace {

class Balance : public FighterWorld {
protected:
    Fighter frozen(bool stepPrediction = false) {
        Fighter f = spawn({}, kn::Vec3(0), [&](kn::Object& built) {
            for (auto* body : built.getComponentsInChildren<kn::RigidBody>()) body->isKinematic = true;
            built.getComponent<KT_Procedural>()->enableStepPrediction = stepPrediction;
            auto& weapons = built.addComponent<KT_Weapons>();
            built.getComponent<KT_Dependencies>()->weapons = weapons;
        });
        step();
        return f;
    }
    // The mass marker at a horizontal offset (x right, z forward) from the root-head midpoint.
    void lean(Fighter& f, float x, float z) {
        kn::Vec3 root = f.rig.rootPhysics->position(), head = f.rig.headPhysics->position();
        kn::Vec3 mid = (root + head) * 0.5f;
        f.procedural.centerMassPoint->transform().setPosition(mid + kn::Vec3(x, 0, z));
    }
    // One physics step with the marker where the test put it.
    void stepLeaning(Fighter& f, float x, float z) {
        lean(f, x, z);
        step();
    }
    static kn::Quat pulled(kn::Quat to, float rate) { return kn::slerp(kn::kIdentity, to, rate * kStep); }
};

void expectTarget(const kn::D6Joint& joint, kn::Quat expected) {
    SCOPED_TRACE(joint.object().name);
    EXPECT_NEAR(std::abs(glm::dot(joint.targetRotation, expected)), 1, 1e-6f);
}

TEST_F(Balance, RestTargetsAreTheTargetsTheTemplateLeft) {
    const kn::Quat tilted = kn::E(0, 20, 0);
    Fighter f = spawn({}, kn::Vec3(0), [&](kn::Object& built) {
        built.getComponent<KT_Player>()->headJoint->targetRotation = tilted;
        built.getComponent<KT_Procedural>()->stepDuration = 0.4f;
        built.getComponent<KT_Procedural>()->stepHeight = 0.3f;
    });
    step();
    EXPECT_LT(kn::angleBetween(f.procedural.headTarget, tilted), 1e-4f);
    EXPECT_LT(kn::angleBetween(f.procedural.legLeftTarget, kn::kIdentity), 1e-4f);
    EXPECT_LT(kn::angleBetween(f.procedural.bendTargetRotation, f.rig.bodyUpperJoint->targetRotation), 1e-4f);
    EXPECT_FLOAT_EQ(f.procedural.stepDurationRecord, 0.4f);
    EXPECT_FLOAT_EQ(f.procedural.stepHeightRecord, 0.3f);
}

TEST_F(Balance, AModerateLeanBendsTorsoAndHeadAgainstIt) {
    // Each lean lies along a direction (x right, z forward) at a place between the template's
    // two distances: 0 at offBalanceLeanDistance, 1 at pushUpLeanDistance, -1 as far below the
    // first as the second lies above it.
    struct Case {
        const char* name;
        float x, z;
        float band;
        float lower, upper, head;  // degrees of E(x) pulled towards; 0: untouched
    };
    const Case cases[] = {
        {"mass ahead", 0, 1, 0.2f, -60, -30, -50},
        {"mass behind", 0, -1, 0.2f, 60, 30, 50},
        {"at the lower distance", 0, 1, 0, -60, -30, -50},
        {"exactly at the push-up distance", 0, 1, 1, -60, -30, -50},
        {"sideways only", 1, 0, 0.4f, 0, 0, 0},
        {"small lean", 0, 1, -1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fighter f = frozen();
        const float low = f.procedural.offBalanceLeanDistance, high = f.procedural.pushUpLeanDistance;
        const float d = (1 - c.band) * low + c.band * high;
        stepLeaning(f, c.x * d, c.z * d);
        // Still on balance, the gait's return to rest follows in the same step at rate 20.
        auto restored = [&](kn::Quat bent) { return kn::slerp(bent, kn::kIdentity, f.procedural.restorePoseSpeed * kStep); };
        expectTarget(*f.rig.bodyLowerJoint, restored(pulled(kn::E(c.lower, 0, 0), 3)));
        expectTarget(*f.rig.bodyUpperJoint, restored(pulled(kn::E(c.upper, 0, 0), 3)));
        expectTarget(*f.rig.headJoint, restored(pulled(kn::E(c.head, 0, 0), 5)));
        expectTarget(*f.rig.armLeftJoint, kn::kIdentity);
        EXPECT_FALSE(f.procedural.isOffBalance());
        engine.destroy(f.root);
        step();
    }
}

TEST_F(Balance, AStrongLeanTakesACatchingPose) {
    struct Case {
        const char* name;
        float x, z;
        bool forward;
    };
    const Case cases[] = {
        {"ahead", 0, 0.31f, true},
        {"a little behind", 0.3f, -0.1f, true},  // within 0.25 m behind still counts as forward
        {"well behind", 0, -0.31f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fighter f = frozen();
        stepLeaning(f, c.x, c.z);
        EXPECT_TRUE(f.procedural.isOffBalance());
        if (c.forward) {
            expectTarget(*f.rig.bodyLowerJoint, pulled(kn::E(-30, 0, 0), 12));
            expectTarget(*f.rig.bodyUpperJoint, pulled(kn::E(-30, 0, 0), 8));
            expectTarget(*f.rig.headJoint, pulled(kn::E(-50, 0, 0), 8));
            expectTarget(*f.rig.armLeftJoint, pulled(kn::inverse(kn::E(90, 15, 5)), 15));
            expectTarget(*f.rig.handLeftJoint, pulled(kn::E(15, 0, 0), 10));
            expectTarget(*f.rig.armRightJoint, pulled(kn::inverse(kn::E(90, -15, -5)), 15));
            expectTarget(*f.rig.handRightJoint, pulled(kn::E(15, 0, 0), 10));
        } else {
            expectTarget(*f.rig.bodyLowerJoint, pulled(kn::E(-60, 0, 0), 12));
            expectTarget(*f.rig.bodyUpperJoint, pulled(kn::E(-30, 0, 0), 8));
            expectTarget(*f.rig.headJoint, pulled(kn::E(50, 0, 0), 8));
            expectTarget(*f.rig.armLeftJoint, pulled(kn::inverse(kn::E(-90, 288, 0)), 15));
            expectTarget(*f.rig.handLeftJoint, pulled(kn::E(10, 0, 0), 10));
            expectTarget(*f.rig.armRightJoint, pulled(kn::inverse(kn::E(-90, 88, 0)), 15));
            expectTarget(*f.rig.handRightJoint, pulled(kn::E(10, 0, 0), 10));
        }
        engine.destroy(f.root);
        step();
    }
}

TEST_F(Balance, OffBalanceTheStepsGetQuickerAndHigherUntilTheLeanIsSmallAgain) {
    Fighter f = frozen(true);
    const float duration = f.procedural.stepDurationRecord, height = f.procedural.stepHeightRecord;
    stepLeaning(f, 0, 0.31f);
    ASSERT_TRUE(f.procedural.isOffBalance());
    EXPECT_FLOAT_EQ(f.procedural.stepDuration, duration);  // from the next step on
    stepLeaning(f, 0, 0.31f);
    EXPECT_TRUE(f.procedural.isWalking());  // stepping to catch it
    EXPECT_FLOAT_EQ(f.procedural.stepDuration, duration * 0.7f);
    EXPECT_FLOAT_EQ(f.procedural.stepHeight, height * 1.2f);

    stepLeaning(f, 0, 0.1f);
    EXPECT_FALSE(f.procedural.isOffBalance());
    EXPECT_FLOAT_EQ(f.procedural.stepDuration, duration);
    EXPECT_FLOAT_EQ(f.procedural.stepHeight, height);
    stepLeaning(f, 0, 0.1f);
    EXPECT_FALSE(f.procedural.isWalking());
}

TEST_F(Balance, WhileRunningASmallLeanKeepsTheFighterOffBalance) {
    Fighter f = frozen();
    stepLeaning(f, 0, 0.31f);
    f.hub.controller->running = true;
    stepLeaning(f, 0, 0.1f);
    EXPECT_TRUE(f.procedural.isOffBalance());
}

// Reaching, kneeling and punching stop the balance before it measures the lean: no bend, no
// catching pose, and the off-balance mark stays as it was.
TEST_F(Balance, ReachingKneelingAndPunchingLeaveTheBodyAlone) {
    for (bool ControllerFlags::*flag : {&ControllerFlags::reaching, &ControllerFlags::kneeling, &ControllerFlags::punching}) {
        Fighter f = frozen();
        (*f.hub.controller).*flag = true;
        stepLeaning(f, 0, 0.35f);
        EXPECT_FALSE(f.procedural.isOffBalance());
        for (auto& joint : f.rig.playerJoints) expectTarget(*joint, kn::kIdentity);
        engine.destroy(f.root);
        step();
    }
}

TEST_F(Balance, AShootingArmKeepsItsTargetInTheCatchingPose) {
    Fighter f = frozen();
    f.hub.weapons->shootingLeft = true;
    stepLeaning(f, 0, 0.31f);
    expectTarget(*f.rig.armLeftJoint, kn::kIdentity);
    expectTarget(*f.rig.handLeftJoint, kn::kIdentity);
    expectTarget(*f.rig.armRightJoint, pulled(kn::inverse(kn::E(90, -15, -5)), 15));
}

TEST_F(Balance, MovingOrJumpingClearsOffBalanceEveryStep) {
    Fighter f = frozen();
    stepLeaning(f, 0, 0.31f);
    ASSERT_TRUE(f.procedural.isOffBalance());
    f.hub.controller->moveDir = kn::kForward;
    stepLeaning(f, 0, 0.31f);
    EXPECT_FALSE(f.procedural.isOffBalance());

    f.hub.controller->moveDir = kn::Vec3(0);
    stepLeaning(f, 0, 0.31f);
    ASSERT_TRUE(f.procedural.isOffBalance());
    f.hub.controller->jumping = true;
    stepLeaning(f, 0, 0.31f);
    EXPECT_FALSE(f.procedural.isOffBalance());
}

TEST_F(Balance, AKnockedOutOrDeadFighterIsLeftAlone) {
    for (bool dead : {false, true}) {
        SCOPED_TRACE(dead ? "dead" : "knocked out");
        Fighter f = frozen();
        if (dead) f.state.isAlive = false;
        else f.state.isKnockedOut = true;
        stepLeaning(f, 0, 0.31f);
        EXPECT_FALSE(f.procedural.isOffBalance());
        expectTarget(*f.rig.bodyLowerJoint, kn::kIdentity);
        engine.destroy(f.root);
        step();
    }
}

TEST_F(Balance, TheMassMarkerFollowsTheCentreOfMassUntilALegIsLost) {
    Fighter f = spawn();
    step(10);
    float mass = 0;
    kn::Vec3 weighted(0);
    for (const BodyPartEntry& part : kBodyParts) {
        const kn::RigidBody& body = *(f.rig.*part.physics);
        mass += body.mass;
        weighted += body.position() * body.mass;
    }
    EXPECT_NEAR(mass, 70, 0.01f);
    EXPECT_LT(glm::distance(f.procedural.centerMassPoint->transform().position(), weighted / mass), 1e-3f);
    EXPECT_GT(f.procedural.centerOfMass().y, 0.8f);  // about at the navel
    EXPECT_LT(f.procedural.centerOfMass().y, 1.2f);

    f.rig.footLeftJoint->connectedBody = nullptr;  // as a sever leaves it
    step();
    const kn::Vec3 left = f.procedural.centerMassPoint->transform().localPosition;
    EXPECT_FALSE(f.procedural.enableStepPrediction);
    step(20);
    EXPECT_FALSE(f.procedural.enableStepPrediction);
    EXPECT_EQ(f.procedural.centerMassPoint->transform().localPosition, left);
}

}  // namespace
}  // namespace fighter_test
