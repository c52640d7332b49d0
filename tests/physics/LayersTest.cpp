// Layer names, masks and the collision matrix.
#include "PhysicsFixture.h"

namespace kn::test {
namespace {

using Layers = PhysicsTest;

TEST_F(Layers, NamesAndMasks) {
    EXPECT_EQ(PhysicsLayers::nameToLayer("Default"), 0);
    EXPECT_EQ(PhysicsLayers::layerToName(2), "Ignore Raycast");
    EXPECT_EQ(PhysicsLayers::nameToLayer("Kinetra"), -1);
    PhysicsLayers::setName(8, "Kinetra");
    PhysicsLayers::setName(9, "Kinetra (Other)");
    EXPECT_EQ(PhysicsLayers::nameToLayer("Kinetra (Other)"), 9);
    EXPECT_EQ(LayerMask::of({"Kinetra", "Kinetra (Other)", "no such layer"}).bits, (1u << 8) | (1u << 9));
    EXPECT_TRUE(LayerMask::everything().contains(31));
    EXPECT_FALSE(LayerMask::defaultRaycastLayers().contains(2));
    EXPECT_FALSE(LayerMask::layer(32).contains(32));
    // Refused, with a message: the names stay as they were.
    PhysicsLayers::setName(32, "Beyond");
    PhysicsLayers::setName(8, "");
    EXPECT_EQ(PhysicsLayers::nameToLayer("Beyond"), -1);
    EXPECT_EQ(PhysicsLayers::layerToName(8), "Kinetra");
    EXPECT_EQ(PhysicsLayers::layerToName(-1), "");
}

TEST_F(Layers, TheMatrixDecidesWhatCollides) {
    PlaneCollider& ground = floor();
    RigidBody& ghost = ball("ghost", Vec3(0, 0.5f, 0), 0.1f, 1);
    ghost.object().layer = 5;
    PhysicsLayers::setCollision(5, 0, false);
    EXPECT_FALSE(PhysicsLayers::collides(0, 5));
    EXPECT_TRUE(PhysicsLayers::collides(5, 5));
    step(30);
    EXPECT_LT(ghost.position().y, 0.0f);  // through the floor
    // Changed back while it falls: it meets the floor again (from below: a half-space pushes it out).
    PhysicsLayers::setCollision(5, 0, true);
    step(30);
    EXPECT_NEAR(ghost.position().y, 0.1f, 0.05f);

    // An object moved to another layer in play follows its new layer.
    ground.object().layer = 3;
    PhysicsLayers::setCollision(5, 3, false);
    ghost.object().transform().localPosition = Vec3(0, 1, 0);
    step(40);
    EXPECT_LT(ghost.position().y, 0.0f);
}

// Inside one body each collider keeps its object's layer: a blade that pierces "Objects"
// while its guard does not.
TEST_F(Layers, EachColliderOfABodyKeepsItsOwnLayer) {
    PhysicsLayers::setName(10, "Objects");
    PhysicsLayers::setCollision(10, 11, false);
    BoxCollider& crate = wall("crate", Vec3(0, 0, 0), Vec3(4, 0.2f, 4));
    crate.object().layer = 10;
    Object& sword = object("sword", Vec3(0, 1, 0));
    Object& blade = object("blade", Vec3(0, -0.3f, 0), kIdentity, &sword);
    Object& guard = object("guard", Vec3(0, 0.3f, 0), kIdentity, &sword);
    blade.layer = 11;
    {
        Engine::BuildScope scope(engine);
        blade.addComponent<BoxCollider>().size = Vec3(0.05f, 0.6f, 0.05f);
        guard.addComponent<BoxCollider>().size = Vec3(0.3f, 0.05f, 0.05f);
        sword.addComponent<RigidBody>().mass = 2;
    }
    auto& log = sword.addComponent<ContactLog>();
    ASSERT_TRUE(stepUntil([&] { return !log.begins.empty(); }, 100));
    EXPECT_EQ(log.begins.front().collider->object().name, "guard");
    step(20);
    // The blade passed into the crate; the guard rests on it.
    EXPECT_NEAR(sword.getComponent<RigidBody>()->position().y, 0.1f + 0.025f - 0.3f, 0.03f);
}

}  // namespace
}  // namespace kn::test
