// Forces in their four modes, gravity, drag and inertia from the colliders.
#include "PhysicsFixture.h"

namespace kn::test {
namespace {

using Forces = PhysicsTest;

// A push of 10 is read three times: right after the call, after one step and after a second.
// Impulse and Force divide by mass, the other two do not, and Force and Acceleration also scale by
// the step length. At 4 kg an impulse gives 10 / 4 = 2.5 m/s, at 16 kg 0.625, while a velocity
// change gives 10 at both.
TEST_F(Forces, EachModeChangesVelocityAsItsUnitsSay) {
    struct Case {
        const char* name;
        ForceMode mode;
        float mass;
        bool atOnce;      // the change shows before the step
        float expected;   // Δv for a push of 10 along x
    };
    const float h = kStep;
    const Case cases[] = {
        {"impulse", ForceMode::Impulse, 4, true, 10.0f / 4},
        {"velocity change", ForceMode::VelocityChange, 4, true, 10},
        {"acceleration", ForceMode::Acceleration, 4, false, 10 * h},
        {"force", ForceMode::Force, 4, false, 10 * h / 4},
        {"impulse, heavier", ForceMode::Impulse, 16, true, 10.0f / 16},
        {"velocity change, heavier", ForceMode::VelocityChange, 16, true, 10},
        {"acceleration, heavier", ForceMode::Acceleration, 16, false, 10 * h},
        {"force, heavier", ForceMode::Force, 16, false, 10 * h / 16},
    };
    world.setGravity(Vec3(0));
    for (auto [name, mode, mass, atOnce, expected] : cases) {
        SCOPED_TRACE(name);
        RigidBody& body = box(name, Vec3(0, 10, 0), Vec3(0.5f), mass);
        // With no gravity the box is still at rest after this step, so the velocity read below
        // comes from the push alone.
        step();
        body.addForce(Vec3(10, 0, 0), mode);
        // A force or an acceleration waits for the step, so the velocity must still be 0 here.
        EXPECT_NEAR(body.velocity().x, atOnce ? expected : 0, 1e-5f);
        step();
        EXPECT_NEAR(body.velocity().x, expected, 1e-5f);
        step();  // a force acts for one step only
        EXPECT_NEAR(body.velocity().x, expected, 1e-5f);
        // The next case builds its box at the same place, so this one has to go first.
        engine.destroy(body.object());
    }
}

TEST_F(Forces, TorqueModesTurnThroughTheInertia) {
    world.setGravity(Vec3(0));
    RigidBody& body = box("b", Vec3(0, 5, 0), Vec3(1, 1, 1), 6);
    // The moments of a cube are equal about every axis, so it does not matter which one y is.
    const float inertia = body.inertiaTensor().y;
    EXPECT_NEAR(inertia, 6.0f / 12 * 2, 1e-4f);  // m (a² + b²) / 12
    body.addTorque(Vec3(0, 2, 0), ForceMode::Impulse);
    EXPECT_NEAR(body.angularVelocity().y, 2 / inertia, 1e-4f);
    // Clears the 2 rad/s left by the impulse, so that the next check sees only what the
    // acceleration adds.
    body.setAngularVelocity(Vec3(0));
    body.addTorque(Vec3(0, 3, 0), ForceMode::Acceleration);
    step();
    EXPECT_NEAR(body.angularVelocity().y, 3 * kStep, 1e-4f);
}

// The point lies 1 m from the centre, outside the box; the arm runs to the point as given. Inertia
// about y is 2 / 12 * 2 = 1/3, so the turn is -4 / (1/3) = -12 rad/s.
TEST_F(Forces, AForceAtAPointAlsoTurns) {
    world.setGravity(Vec3(0));
    RigidBody& body = box("b", Vec3(0), Vec3(1), 2);
    body.addForceAtPosition(Vec3(0, 0, 4), Vec3(1, 0, 0), ForceMode::Impulse);
    EXPECT_NEAR(body.velocity().z, 2, 1e-5f);
    // Torque r × J = (1,0,0) × (0,0,4) = (0,-4,0) about the centre.
    EXPECT_NEAR(body.angularVelocity().y, -4 / body.inertiaTensor().y, 1e-4f);
}

TEST_F(Forces, GravityDragAndKinematicBodies) {
    RigidBody& falling = box("falling", Vec3(0, 50, 0), Vec3(0.5f), 1);
    RigidBody& floating = box("floating", Vec3(5, 50, 0), Vec3(0.5f), 1);
    floating.setUseGravity(false);
    RigidBody& dragged = box("dragged", Vec3(10, 50, 0), Vec3(0.5f), 1);
    dragged.useGravity = false;  // a field written directly counts from the next step
    dragged.drag = 5;
    RigidBody& still = box("kinematic", Vec3(15, 50, 0), Vec3(0.5f), 1);
    still.setKinematic(true);
    step();
    // Set after the first step, so drag acts on it for exactly the ten steps that follow, while
    // the falling box gathers gravity over all eleven.
    dragged.setVelocity(Vec3(10, 0, 0));
    still.addForce(Vec3(100, 0, 0), ForceMode::VelocityChange);
    step(10);
    EXPECT_NEAR(falling.velocity().y, -9.81f * 11 * kStep, 1e-3f);
    EXPECT_NEAR(floating.velocity().y, 0, 1e-6f);
    EXPECT_NEAR(dragged.velocity().x, 10 * std::pow(1 - 5 * kStep, 10.0f), 1e-3f);  // loses drag·h each step
    EXPECT_NEAR(dragged.velocity().y, 0, 1e-6f);
    // Compared exactly: a kinematic body ignores even a velocity change, so its position may not
    // move by a rounding error.
    EXPECT_EQ(still.position(), Vec3(15, 50, 0));
}

TEST_F(Forces, MassAndInertiaComeFromTheColliders) {
    Object& o = object("dumbbell", Vec3(0));
    RigidBody* made = nullptr;
    {
        Engine::BuildScope scope(engine);
        Object& left = object("left", Vec3(-1, 0, 0), kIdentity, &o);
        Object& right = object("right", Vec3(1, 0, 0), kIdentity, &o);
        left.addComponent<SphereCollider>().radius = 0.25f;
        right.addComponent<SphereCollider>().radius = 0.25f;
        // Centred on the body, it would leave the centre of mass at 0 even if it were counted; the
        // moments below are what would show it.
        auto& trigger = o.addComponent<SphereCollider>();  // a trigger weighs nothing
        trigger.radius = 3;
        trigger.isTrigger = true;
        made = &o.addComponent<RigidBody>();
        made->mass = 10;
    }
    RigidBody& body = *made;
    EXPECT_NEAR(glm::length(body.centerOfMass()), 0, 1e-5f);
    const Vec3 inertia = body.inertiaTensor();
    // Equal volumes share the 10 kg as 5 each, so a sphere has 0.4 * 5 * 0.0625 = 0.125 about its
    // own centre. The expected moments are 0.25 about x and 10.25 about the other two.
    const float sphere = 0.4f * 5 * 0.25f * 0.25f;
    // About x the spheres turn in place; about y and z they also swing at 1 m.
    std::array<float, 3> moments{inertia.x, inertia.y, inertia.z};
    // Sorted so that the check does not depend on which principal axis comes first.
    std::sort(moments.begin(), moments.end());
    EXPECT_NEAR(moments[0], 2 * sphere, 1e-3f);
    EXPECT_NEAR(moments[1], 2 * (sphere + 5), 1e-3f);
    EXPECT_NEAR(moments[2], 2 * (sphere + 5), 1e-3f);
}

TEST_F(Forces, CapsuleInertiaIsTheSolidCapsulesNotItsBox) {
    Object& o = object("capsule", Vec3(0));
    auto& c = o.addComponent<CapsuleCollider>();
    c.radius = 0.1f;
    c.height = 0.6f;
    auto& body = o.addComponent<RigidBody>();
    body.mass = 3;  // read when the body is first used
    // A cylinder of 0.4 m with two hemispheres of 0.1 m, masses by volume.
    const float r = 0.1f, l = 0.4f, pi = 3.14159265f;
    // The height of 0.6 includes both caps, which leaves 0.4 for the cylinder. By volume it takes
    // 2.25 kg of the 3 and each cap 0.375.
    const float vc = pi * r * r * l, vh = 2.0f / 3 * pi * r * r * r, v = vc + 2 * vh;
    const float mc = 3 * vc / v, mh = 3 * vh / v;
    const float along = mc * r * r / 2 + 2 * mh * 0.4f * r * r;
    // The last bracket moves a cap's inertia from its own centre of mass to the capsule's centre.
    // This gives about 0.0799 across and 0.01425 along; a box of 0.2 x 0.6 x 0.2 would give 0.1
    // and 0.02.
    const float across = mc * (l * l / 12 + r * r / 4) + 2 * mh * (0.4f * r * r + l * l / 4 + 3 * l * r / 8);
    Vec3 inertia = body.inertiaTensor();
    // Picks the unit vector of the smallest moment and turns it from the principal axes into the
    // body's own. If two moments tied for smallest the vector would be zero and the last check
    // would fail.
    Vec3 axisOfAlong = body.inertiaTensorRotation() * Vec3(inertia.x < inertia.y && inertia.x < inertia.z ? 1 : 0,
                                                           inertia.y < inertia.x && inertia.y < inertia.z ? 1 : 0,
                                                           inertia.z < inertia.x && inertia.z < inertia.y ? 1 : 0);
    EXPECT_NEAR(std::min({inertia.x, inertia.y, inertia.z}), along, 1e-5f);
    EXPECT_NEAR(std::max({inertia.x, inertia.y, inertia.z}), across, 1e-5f);
    EXPECT_NEAR(std::abs(axisOfAlong.y), 1, 1e-4f);  // the long axis is local y
}

// A body driven past what a float holds stops where it was, says so once, and its joint passes
// nothing on to the body it holds.
TEST_F(Forces, ABodyDrivenPastTheFloatRangeStopsAndSaysSoOnce) {
    struct Case {
        const char* name;
        void (*drive)(RigidBody&);
    };
    const Case cases[] = {
        {"infinite impulse", [](RigidBody& b) { b.addForce(Vec3(INFINITY, 0, 0), ForceMode::Impulse); }},
        {"infinite force", [](RigidBody& b) { b.addForce(Vec3(0, -INFINITY, 0)); }},
        {"NaN velocity", [](RigidBody& b) { b.setVelocity(Vec3(NAN)); }},
        {"NaN torque", [](RigidBody& b) { b.addTorque(Vec3(0, NAN, 0)); }},
        {"overflowing impulses", [](RigidBody& b) {
             // Each push is finite, but their sum of 6e38 is past the largest float, about 3.4e38.
             b.addForce(Vec3(3e38f, 0, 0), ForceMode::Impulse);
             b.addForce(Vec3(3e38f, 0, 0), ForceMode::Impulse);
         }},
    };
    world.setGravity(Vec3(0));  // so that at rest is in place
    for (auto [name, drive] : cases) {
        SCOPED_TRACE(name);
        RigidBody& hit = box("hit", Vec3(0, 3, 0), Vec3(0.3f), 2);
        RigidBody& held = box("held", Vec3(0, 2.5f, 0), Vec3(0.3f), 2);
        auto& joint = held.object().addComponent<D6Joint>();
        joint.xMotion = joint.yMotion = joint.zMotion = Motion::Locked;
        joint.connectedBody = &hit;
        // Puts the joint at y = 2.75, halfway between the two centres and in the gap between the
        // boxes.
        joint.anchor = Vec3(0, 0.25f, 0);
        step(3);
        const Vec3 before = hit.position();
        // Capture starts after the pair is built and has stepped, so only what the driven steps
        // print is counted.
        testing::internal::CaptureStderr();
        // Driven again before each step, so a message repeated on every failure would show.
        for (int i = 0; i < 3; ++i) {
            drive(hit);
            step();
        }
        const std::string said = testing::internal::GetCapturedStderr();
        // Exact equality also catches NaN, which equals nothing, itself included.
        EXPECT_EQ(hit.position(), before);
        EXPECT_EQ(hit.velocity(), Vec3(0));
        EXPECT_TRUE(std::isfinite(held.position().x) && std::isfinite(held.position().y) && std::isfinite(held.velocity().y));
        EXPECT_NEAR(held.position().y, 2.5f, 0.05f);
        EXPECT_NE(said.find("the body of \"hit\""), std::string::npos) << said;
        // First and last find agree when the name occurs once, but also when it is absent, so the
        // check above is needed too.
        EXPECT_EQ(said.find("hit"), said.rfind("hit")) << "said more than once: " << said;
        engine.destroy(hit.object());
        engine.destroy(held.object());
        step();
    }
}

}  // namespace
}  // namespace kn::test
