// Contact friction: each collider's own, the smaller of two in a contact, read by the slide.
#include "PhysicsFixture.h"

namespace kn::test {
namespace {

constexpr float kG = 9.81f;

class Friction : public PhysicsTest {
protected:
    // How fast a body sliding along x over the floor loses speed, m/s², measured over half a
    // second once it has settled on the floor (and while it still slides).
    float slidingDeceleration(RigidBody& body) {
        step(5);
        body.setVelocity(Vec3(6, 0, 0));
        step(2);
        const float before = body.velocity().x;
        step(25);
        const float after = body.velocity().x;
        EXPECT_GT(after, 0.5f) << "stopped before the measurement ended";
        return (before - after) / (25 * kStep);
    }
};

// A flat box on a floor decelerates at μ·g, μ the smaller of the two frictions.
TEST_F(Friction, ASlidingBoxDeceleratesAtTheSmallerFrictionTimesG) {
    struct Case {
        float box, floor, contact;
    };
    const Case kCases[] = {{0.6f, 0.6f, 0.6f}, {0.2f, 0.6f, 0.2f}, {0.6f, 0.25f, 0.25f}, {0.9f, 1.0f, 0.9f}, {0, 0.6f, 0}};
    for (auto [boxFriction, floorFriction, contact] : kCases) {
        SCOPED_TRACE(testing::Message() << "box " << boxFriction << ", floor " << floorFriction);
        BoxCollider& ground = wall("Floor", Vec3(0, -0.5f, 0), Vec3(40, 1, 40));
        ground.friction = floorFriction;
        RigidBody& box = this->box("Box", Vec3(0, 0.1f, 0), Vec3(1, 0.2f, 1), 10);
        box.object().getComponent<Collider>()->friction = boxFriction;
        EXPECT_NEAR(slidingDeceleration(box), contact * kG, 0.01f * contact * kG + 1e-3f);
        engine.destroy(box.object());
        engine.destroy(ground.object());
        step();
    }
}

// On a body of several colliders, the one that touches decides: a slippery sole under a
// grippy shin slides at the sole's friction, and a change in play holds from the next step.
TEST_F(Friction, TheTouchingColliderOfABodyDecides) {
    wall("Floor", Vec3(0, -0.5f, 0), Vec3(40, 1, 40));
    Object& shin = object("Shin", Vec3(0, 0.5f, 0));
    Object& sole = object("Sole", Vec3(0, -0.4f, 0), kIdentity, &shin);
    BoxCollider* soleBox = nullptr;
    RigidBody* body = nullptr;
    {
        Engine::BuildScope scope(engine);
        auto& leg = shin.addComponent<CapsuleCollider>();
        leg.radius = 0.06f;
        leg.height = 0.6f;
        leg.friction = 1;
        soleBox = &sole.addComponent<BoxCollider>();
        soleBox->size = Vec3(0.8f, 0.2f, 0.8f);
        soleBox->friction = 0.15f;
        body = &shin.addComponent<RigidBody>();
        body->mass = 4;
        body->angularDrag = 0;
    }
    EXPECT_NEAR(slidingDeceleration(*body), 0.15f * kG, 0.01f * 0.15f * kG);
    soleBox->friction = 0.3f;
    EXPECT_NEAR(slidingDeceleration(*body), 0.3f * kG, 0.01f * 0.3f * kG);
}

// Bodies held together by joints slide as one: their contacts are solved on the tree, and the
// pair's centre of mass loses speed at μ·g whether the base or the weight jointed above it is
// the heavier (low enough not to tip it).
TEST_F(Friction, JointedBodiesSlideAtFrictionTimesGLikeOne) {
    struct Case {
        const char* name;
        float baseMass, weightMass;
    };
    const Case kCases[] = {{"equal", 10, 10}, {"light weight on a heavy base", 100, 1}, {"heavy weight on a light base", 4, 70}};
    for (auto [name, baseMass, weightMass] : kCases) {
        SCOPED_TRACE(name);
        BoxCollider& ground = wall("Floor", Vec3(0, -0.5f, 0), Vec3(80, 1, 80));
        ground.friction = 0.3f;
        RigidBody& base = box("Base", Vec3(0, 0.1f, 0), Vec3(2, 0.2f, 2), baseMass);
        base.object().getComponent<Collider>()->friction = 0.3f;
        RigidBody& weight = box("Weight", Vec3(0, 0.45f, 0), Vec3(0.2f), weightMass);
        weight.object().addComponent<FixedJoint>().connectedBody = &base;
        auto speed = [&] { return (base.velocity().x * baseMass + weight.velocity().x * weightMass) / (baseMass + weightMass); };
        step(5);
        base.setVelocity(Vec3(6, 0, 0));
        weight.setVelocity(Vec3(6, 0, 0));
        step(2);
        const float before = speed();
        step(25);
        const float after = speed();
        ASSERT_GT(after, 0.5f) << "stopped before the measurement ended";
        // Within 5 %: every 25 steps or so a sliding box's contact points are renewed, and one
        // starting a few millimetres off the floor lets the base down that far in one step.
        EXPECT_NEAR((before - after) / (25 * kStep), 0.3f * kG, 0.05f * 0.3f * kG);
        engine.destroy(weight.object());
        engine.destroy(base.object());
        engine.destroy(ground.object());
        step();
    }
}

}  // namespace
}  // namespace kn::test
