// Joints: breaking, joints made and unmade in play, limits and locks.
#include "PhysicsFixture.h"

#include "engine/physics/JointBreakListener.h"

namespace kn::test {
namespace {

using Joints = PhysicsTest;

class BreakLog : public Component, public JointBreakListener {
public:
    std::vector<float> forces;
    void onJointBreak(float force) override { forces.push_back(force); }
};

// A joint that holds the body's anchor where it stands, its rotation free.
D6Joint& heldToTheWorld(RigidBody& body) {
    auto& joint = body.object().addComponent<D6Joint>();
    joint.xMotion = joint.yMotion = joint.zMotion = Motion::Locked;
    return joint;
}

// A 10 kg weight hangs from the world by a joint and is pulled down with a force on top of
// its 98 N weight.
TEST_F(Joints, AJointPulledPastItsBreakForceBreaksAndOneBelowItHolds) {
    struct Case {
        const char* name;
        bool fixed;
        float breakForce, pull;
        bool breaks;
    };
    const Case cases[] = {
        {"fixed, pulled past", true, 500, 600, true},   {"fixed, below", true, 500, 300, false},
        {"D6, pulled past", false, 500, 600, true},     {"D6, below", false, 500, 300, false},
        {"unbreakable", true, INFINITY, 100000, false},
        // Past 1.8e19 N a float sum of squares overflows to an infinite force.
        {"unbreakable, pulled by 1e20", true, INFINITY, 1e20f, false},
        {"unbreakable D6, pulled by 1e30", false, INFINITY, 1e30f, false},
        {"D6, pulled by 1e20 past 500", false, 500, 1e20f, true},
    };
    for (auto [name, fixed, breakForce, pull, breaks] : cases) {
        SCOPED_TRACE(name);
        RigidBody& weight = box("weight", Vec3(0, 5, 0), Vec3(0.3f), 10);
        auto& log = weight.object().addComponent<BreakLog>();
        Joint* joint;
        if (fixed) {
            joint = &weight.object().addComponent<FixedJoint>();
        } else {
            auto& d6 = weight.object().addComponent<D6Joint>();
            d6.xMotion = d6.yMotion = d6.zMotion = Motion::Locked;
            joint = &d6;
        }
        joint->anchor = Vec3(0, 0.15f, 0);
        joint->breakForce = breakForce;
        Ref<Joint> ref(joint);
        step(5);  // hanging at rest: 98 N through the joint
        EXPECT_NEAR(joint->currentForce().y, 98.1f, 2);
        for (int i = 0; i < 5; ++i) {
            weight.addForce(Vec3(0, -pull, 0));
            step();
        }
        EXPECT_EQ(!ref, breaks);
        EXPECT_EQ(log.forces.size(), breaks ? 1u : 0u);
        if (breaks) {
            EXPECT_GT(log.forces.front(), breakForce);
            step(10);
            EXPECT_LT(weight.position().y, 4.5f);  // free, it falls
        } else {
            EXPECT_NEAR(weight.position().y, 5, 0.01f);
        }
        engine.destroy(weight.object());
        step();
    }
}

// How a held weapon is let go: its joint's break force set to 0 breaks it at the next step.
TEST_F(Joints, ABreakForceOfZeroBreaksAtTheNextStep) {
    world.setGravity(Vec3(0));
    RigidBody& hand = box("hand", Vec3(0, 1, 0), Vec3(0.1f), 1);
    RigidBody& weapon = box("weapon", Vec3(0.3f, 1, 0), Vec3(0.5f, 0.05f, 0.05f), 2);
    auto& pierce = weapon.object().addComponent<FixedJoint>();
    pierce.connectedBody = &hand;
    Ref<FixedJoint> ref(pierce);
    step(3);
    ASSERT_TRUE(ref);
    pierce.breakForce = 0;
    EXPECT_TRUE(ref);  // nothing happens until the step
    step();
    EXPECT_FALSE(ref);
    EXPECT_TRUE(weapon.object().getComponents<FixedJoint>().empty());
}

// A joint added in play (a grab) holds the two bodies as they are; freeing every motion and
// clearing the connected body (a severed part) lets the part go.
TEST_F(Joints, JointsMadeAndUnmadeInPlay) {
    RigidBody& torso = box("torso", Vec3(0, 2, 0), Vec3(0.4f, 0.6f, 0.3f), 20);
    torso.setKinematic(true);
    RigidBody& arm = box("arm", Vec3(0.5f, 2, 0), Vec3(0.6f, 0.1f, 0.1f), 3, E(0, 0, 20));
    step();
    auto& shoulder = arm.object().addComponent<D6Joint>();
    shoulder.anchor = Vec3(-0.3f, 0, 0);
    shoulder.connectedBody = &torso;
    shoulder.xMotion = shoulder.yMotion = shoulder.zMotion = Motion::Locked;
    shoulder.slerpDrive = {5000, 500};
    step(50);
    EXPECT_NEAR(glm::length(arm.position() - Vec3(0.5f, 2, 0)), 0, 0.01f);
    EXPECT_LT(angleBetween(arm.rotation(), E(0, 0, 20)), 1.0f);

    // Moving the kinematic torso carries the arm along.
    for (int i = 1; i <= 20; ++i) {
        torso.movePosition(Vec3(0.02f * i, 2, 0));
        step();
    }
    step(20);
    EXPECT_NEAR(arm.position().x, 0.9f, 0.01f);

    shoulder.freeAllMotions();
    shoulder.setConnectedBody(nullptr);
    step(25);
    EXPECT_LT(arm.position().y, 1.0f);  // half a second of free fall
    EXPECT_NEAR(torso.position().y, 2, 1e-4f);
}

// A hinge given another axis in play turns about the new one from the next step on, and its
// locks hold about the old one: the joint's frames follow its axes whenever they change.
TEST_F(Joints, AHingeGivenAnotherAxisInPlayTurnsAboutIt) {
    world.setGravity(Vec3(0));
    RigidBody& door = box("door", Vec3(0, 2, 0), Vec3(0.4f), 5);
    auto& hinge = heldToTheWorld(door);
    hinge.angularYMotion = hinge.angularZMotion = Motion::Locked;  // free about joint x only
    step();
    auto spinAfterPushes = [&](Vec3 torque) {
        for (int i = 0; i < 10; ++i) {
            door.addTorque(torque);
            step();
        }
        return door.angularVelocity();
    };
    EXPECT_LT(glm::length(spinAfterPushes(Vec3(0, 0, 2))), 0.05f) << "about z, locked";

    hinge.axis = Vec3(0, 0, 1);
    const Vec3 spin = spinAfterPushes(Vec3(2, 0, 2));
    EXPECT_GT(spin.z, 1.0f) << "about z, now the hinge's axis";
    EXPECT_LT(std::abs(spin.x), 0.05f) << "about x, now locked";
}

// A joint's frames sit in its bodies' centre-of-mass frames: a collider added to a jointed body
// shifts its centre of mass, and the joint goes on holding the anchor where it was, on both
// sides of a joint between two bodies and of one to the world.
TEST_F(Joints, AJointHoldsItsAnchorWhenItsBodyGainsACollider) {
    RigidBody& post = box("post", Vec3(0, 3, 0), Vec3(0.2f), 5);
    post.setKinematic(true);
    RigidBody& weight = box("weight", Vec3(0, 2.5f, 0), Vec3(0.3f), 10);
    RigidBody& hanging = box("hanging", Vec3(2, 2.5f, 0), Vec3(0.3f), 10);
    auto& toPost = heldToTheWorld(weight);
    toPost.anchor = Vec3(0, 0.25f, 0);
    toPost.connectedBody = &post;
    auto& toWorld = heldToTheWorld(hanging);
    toWorld.anchor = Vec3(0, 0.25f, 0);
    step(5);
    const Vec3 postAnchor = weight.transform().transformPoint(toPost.anchor);
    const Vec3 worldAnchor = hanging.transform().transformPoint(toWorld.anchor);

    for (RigidBody* body : {&weight, &post, &hanging}) {
        object("lump", Vec3(0.4f, 0, 0), kIdentity, &body->object()).addComponent<BoxCollider>().size = Vec3(0.2f);
    }
    step(50);
    EXPECT_LT(glm::distance(weight.transform().transformPoint(toPost.anchor), postAnchor), 2e-3f);
    EXPECT_LT(glm::distance(hanging.transform().transformPoint(toWorld.anchor), worldAnchor), 2e-3f);
    EXPECT_GT(glm::distance(weight.position(), Vec3(0, 2.5f, 0)), 0.05f) << "the lump swung it aside";
}

// A knee: bends about joint x between -120° and 0°, nothing else.
TEST_F(Joints, AngularLimitsHoldAndLockedAxesStayLocked) {
    world.setGravity(Vec3(0));
    RigidBody& thigh = box("thigh", Vec3(0, 1, 0), Vec3(0.15f, 0.4f, 0.15f), 7);
    thigh.setKinematic(true);
    RigidBody& shin = box("shin", Vec3(0, 0.6f, 0), Vec3(0.12f, 0.4f, 0.12f), 4);
    auto& knee = shin.object().addComponent<D6Joint>();
    knee.connectedBody = &thigh;
    knee.anchor = Vec3(0, 0.2f, 0);
    knee.xMotion = knee.yMotion = knee.zMotion = Motion::Locked;
    knee.angularXMotion = Motion::Limited;
    knee.lowAngularXLimit = -120;
    knee.highAngularXLimit = 0;
    knee.angularYMotion = knee.angularZMotion = Motion::Locked;
    step();
    struct Push {
        Vec3 torque;  // world, N·m, for a quarter second
        float expectedAboutX;  // degrees the shin ends at
    };
    for (auto [torque, expected] : {Push{Vec3(-200, 0, 0), -120}, Push{Vec3(200, 0, 0), 0}}) {
        for (int i = 0; i < 12; ++i) {
            shin.addTorque(torque);
            shin.addTorque(Vec3(0, 60, 60));  // against the locks
            step();
        }
        Quat r = shin.rotation();
        if (r.w < 0) r = -r;
        const float aboutX = 2 * std::atan2(r.x, r.w) * kRadToDeg;
        EXPECT_NEAR(aboutX, expected, 2.0f);
        EXPECT_LT(angleBetween(r, angleAxis(aboutX, kRight)), 1.0f);  // no turn about y or z
    }
}

// A limited linear axis lets the anchor slide up to linearLimit, no further.
TEST_F(Joints, ALinearLimitBoundsTheAnchor) {
    world.setGravity(Vec3(0, -9.81f, 0));
    RigidBody& weight = box("weight", Vec3(0, 5, 0), Vec3(0.2f), 2);
    auto& slide = weight.object().addComponent<D6Joint>();
    slide.yMotion = Motion::Limited;
    slide.xMotion = slide.zMotion = Motion::Locked;
    slide.angularXMotion = slide.angularYMotion = slide.angularZMotion = Motion::Locked;
    slide.linearLimit = 0.25f;
    step(60);
    EXPECT_NEAR(weight.position().y, 4.75f, 0.005f);
    EXPECT_NEAR(weight.position().x, 0, 1e-3f);
}


// The anchor gap counts only what the joint holds: moved 10 cm away, a body's locked anchor
// stands open until the joint has pulled it back, and the widest gap keeps the most it stood
// open after a step; a joint
// that leaves linear motion free has no gap to show.
TEST_F(Joints, TheAnchorGapShowsHowFarAHeldAnchorStoodOpen) {
    // The exact solve closes such a gap within the step (the next test): row by row it stays
    // open for a few steps, which is what the measure has to show.
    world.setJointSolve(PhysicsWorld::JointSolve::Exact);
    world.setJointSolve(PhysicsWorld::JointSolve::Iterative);
    EXPECT_EQ(world.solverIterations(), PhysicsWorld::kIterativeSolverIterations);
    world.setGravity(Vec3(0));
    RigidBody& held = box("held", Vec3(0, 1, 0), Vec3(0.2f), 2);
    D6Joint& lock = heldToTheWorld(held);
    RigidBody& loose = box("loose", Vec3(3, 1, 0), Vec3(0.2f), 2);
    auto& free = loose.object().addComponent<D6Joint>();
    step(2);
    EXPECT_LT(lock.anchorGap(), 1e-4f);
    held.movePosition(Vec3(0.1f, 1, 0));
    loose.movePosition(Vec3(3.5f, 1, 0));
    step();  // the step itself closes most of it
    const float opened = lock.anchorGap();
    EXPECT_GT(opened, 0.01f);
    EXPECT_EQ(free.anchorGap(), 0);
    step(50);
    EXPECT_LT(lock.anchorGap(), 1e-4f);
    EXPECT_EQ(lock.widestAnchorGap(), opened);
    EXPECT_EQ(free.widestAnchorGap(), 0);
}

// Solved exactly, a held anchor moved 10 cm away is back on its joint right after the step:
// the one setting brings the closing after the step, and the iterations the contacts need.
TEST_F(Joints, TheExactSolveClosesAnAnchorMovedAwayWithinTheStep) {
    world.setJointSolve(PhysicsWorld::JointSolve::Exact);
    EXPECT_EQ(world.solverIterations(), PhysicsWorld::kExactSolverIterations);
    world.setGravity(Vec3(0));
    RigidBody& held = box("held", Vec3(0, 1, 0), Vec3(0.2f), 2);
    D6Joint& lock = heldToTheWorld(held);
    step(2);
    held.movePosition(Vec3(0.1f, 1, 0));
    step();
    EXPECT_LT(lock.anchorGap(), 1e-4f);
}

// A leg swung down onto the floor in one step, as a stiff hip drive swings a fallen fighter's:
// pelvis, thigh and shin level 6 cm over the floor, turning down about the hip at 35 rad/s. The
// shin's sweep stops it at the floor a fifth of the way down; the thigh, too slow to be swept,
// goes the whole way, its knee end below the floor. The projection after the step then closes
// the knee on the shin where it stopped, not by pushing the shin into the floor, which the
// check for tunnelling forbids (that kept the knee 124 mm open).
TEST_F(Joints, ALegWhippedOntoTheFloorKeepsItsKneeShut) {
    world.setJointSolve(PhysicsWorld::JointSolve::Exact);
    world.setGravity(Vec3(0));
    floor();
    constexpr float kHeight = 0.126f;
    RigidBody& pelvis = box("pelvis", Vec3(-0.1f, kHeight, 0), Vec3(0.2f, 0.2f, 0.3f), 13);
    RigidBody& thigh = box("thigh", Vec3(0.21f, kHeight, 0), Vec3(0.42f, 0.15f, 0.15f), 7);
    RigidBody& shin = box("shin", Vec3(0.63f, kHeight, 0), Vec3(0.42f, 0.06f, 0.12f), 4.2f);
    shin.continuousCollision = true;
    D6Joint& hip = heldToTheWorld(thigh);
    hip.connectedBody = pelvis;
    hip.anchor = Vec3(-0.21f, 0, 0);
    D6Joint& knee = heldToTheWorld(shin);
    knee.connectedBody = thigh;
    knee.anchor = Vec3(-0.21f, 0, 0);
    step();
    const Vec3 spin(0, 0, -35);  // rad/s, about the hip
    const Vec3 hipPoint(0, kHeight, 0);
    for (RigidBody* part : {&pelvis, &thigh, &shin}) {
        part->setAngularVelocity(spin);
        part->setVelocity(glm::cross(spin, part->position() - hipPoint));
    }
    for (int i = 0; i < 10; ++i) {
        step();
        EXPECT_LT(knee.anchorGap(), 0.001f) << "step " << i;
        EXPECT_LT(hip.anchorGap(), 0.001f) << "step " << i;
        EXPECT_GT(shin.position().y, -0.03f) << "step " << i;  // not through the floor: half its thickness
    }
}

}  // namespace
}  // namespace kn::test
