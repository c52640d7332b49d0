// Bodies and their objects' transforms stay in step both ways.
#include "PhysicsFixture.h"

#include <functional>

namespace kn::test {
namespace {

using TransformSync = PhysicsTest;

float distance(Vec3 a, Vec3 b) { return glm::length(a - b); }

// A fall-out reset: game code moves the fighter's container; every body under it follows at
// the next step, keeping its place in the fighter and its velocity.
TEST_F(TransformSync, MovingAParentMovesItsBodies) {
    world.setGravity(Vec3(0));
    Object& container = object("Player_Container", Vec3(0));
    RigidBody& root = box("Root", Vec3(0, 1, 0), Vec3(0.3f), 10, kIdentity, &container);
    RigidBody& head = box("Head", Vec3(0, 1.5f, 0), Vec3(0.2f), 5, E(0, 30, 0), &container);
    auto& neck = head.object().addComponent<D6Joint>();
    neck.connectedBody = &root;
    neck.xMotion = neck.yMotion = neck.zMotion = Motion::Locked;
    neck.slerpDrive = {5000, 500};
    step();
    root.setVelocity(Vec3(0, 0, 1));
    head.setVelocity(Vec3(0, 0, 1));
    step();
    const Vec3 before = root.position();
    const Vec3 offset = head.position() - before;
    const float load = glm::length(neck.currentForce());

    const Quat turn = angleAxis(90, kUp);
    container.transform().localPosition += Vec3(10, 5, 0);
    container.transform().localRotation = turn;
    EXPECT_NEAR(distance(root.position(), Vec3(10, 5, 0) + turn * before), 0, 1e-4f);  // read at once
    step();
    EXPECT_NEAR(distance(head.position() - root.position(), turn * offset), 0, 1e-3f);
    EXPECT_NEAR(root.velocity().z, 1, 1e-3f);  // the velocity is the world's, as it was
    EXPECT_LT(glm::length(neck.currentForce()), load + 1);  // nothing was torn
}

// A body's pose read between steps follows whatever game code did to its object or to any
// object above it since the last read, whichever part of the chain it changed.
TEST_F(TransformSync, AReadSeesEveryChangeAboveTheBody) {
    world.setGravity(Vec3(0));
    Object& fighter = object("Fighter", Vec3(0));
    Object& container = object("Player_Container", Vec3(0), kIdentity, &fighter);
    Object& elsewhere = object("Elsewhere", Vec3(0, 0, 7));
    RigidBody& part = box("Part", Vec3(0, 1, 0), Vec3(0.2f), 2, kIdentity, &container);
    step();
    const struct {
        const char* change;
        std::function<void()> make;
    } changes[] = {
        {"the part's own object moved", [&] { part.object().transform().localPosition.x += 1; }},
        {"its parent turned", [&] { container.transform().localRotation = angleAxis(90, kUp); }},
        {"its grandparent moved", [&] { fighter.transform().localPosition.y += 2; }},
        {"its parent scaled", [&] { container.transform().localScale = Vec3(2); }},
        {"its parent moved under another object", [&] { container.setParent(&elsewhere, false); }},
        {"the other object moved", [&] { elsewhere.transform().localPosition.x -= 3; }},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.change);
        part.position();  // read once before the change, as game code reads every frame
        c.make();
        EXPECT_NEAR(distance(part.position(), part.object().transform().position()), 0, 1e-5f);
        EXPECT_LT(angleBetween(part.rotation(), part.object().transform().rotation()), 1e-3f);
        step();
        EXPECT_NEAR(distance(part.position(), part.object().transform().position()), 0, 1e-4f);
    }
}

// Parents are written before children, so nested bodies keep their right local poses.
TEST_F(TransformSync, NestedBodiesWriteBackTheirPoses) {
    world.setGravity(Vec3(0));
    RigidBody& hand = box("Hand", Vec3(0, 1, 0), Vec3(0.2f), 2);
    RigidBody& weapon = box("Weapon", Vec3(0, 0.5f, 0), Vec3(0.6f, 0.05f, 0.05f), 1, kIdentity, &hand.object());
    step();
    hand.setAngularVelocity(Vec3(0, 3, 0));
    hand.setVelocity(Vec3(1, 0, 0));
    weapon.setVelocity(Vec3(0, 0, 0.5f));
    weapon.setAngularVelocity(Vec3(2, 0, 0));
    step(25);
    for (RigidBody* b : {&hand, &weapon}) {
        SCOPED_TRACE(b->object().name);
        EXPECT_NEAR(distance(b->object().transform().position(), b->position()), 0, 1e-4f);
        EXPECT_LT(angleBetween(b->object().transform().rotation(), b->rotation()), 0.01f);
    }
    // Each moved by its own motion alone: the hand's turn did not drag the weapon round.
    EXPECT_NEAR(distance(weapon.position(), Vec3(0, 1.5f, 0.25f)), 0, 1e-3f);
    EXPECT_NEAR(distance(hand.position(), Vec3(0.5f, 1, 0)), 0, 1e-3f);
    // And stepping on without motion changes nothing (no drift from reading back).
    hand.setVelocity(Vec3(0));
    hand.setAngularVelocity(Vec3(0));
    weapon.setVelocity(Vec3(0));
    weapon.setAngularVelocity(Vec3(0));
    const Vec3 held = weapon.object().transform().localPosition;
    step(50);
    EXPECT_NEAR(distance(weapon.object().transform().localPosition, held), 0, 1e-5f);
}

TEST_F(TransformSync, AKinematicBodyPushesWhatItMovesInto) {
    world.setGravity(Vec3(0));
    RigidBody& platform = box("platform", Vec3(0, 1, 0), Vec3(1, 0.2f, 1), 50);
    platform.setKinematic(true);
    RigidBody& crate = box("crate", Vec3(1.2f, 1, 0), Vec3(0.3f), 1);
    for (int i = 1; i <= 30; ++i) {
        platform.movePosition(Vec3(0.05f * i, 1, 0));
        step();
        if (i == 10) {
            EXPECT_NEAR(platform.velocity().x, 0.05f / kStep, 1e-3f);
        }
    }
    EXPECT_NEAR(platform.position().x, 1.5f, 1e-4f);
    EXPECT_GT(crate.position().x, 1.5f + 0.5f + 0.15f - 0.02f);  // shoved ahead of the platform
}

TEST_F(TransformSync, ADeactivatedBodyLeavesTheWorldAndComesBack) {
    floor();
    RigidBody& b = ball("ball", Vec3(0, 2, 0), 0.1f, 1);
    step(5);
    b.object().setActive(false);
    const Vec3 parked = b.object().transform().position();
    step(20);
    EXPECT_EQ(b.object().transform().position(), parked);
    EXPECT_EQ(world.raycastAll(Vec3(0, 5, 0), -kUp, 10).size(), 1u);  // only the floor
    b.object().setActive(true);
    step(60);
    EXPECT_NEAR(b.position().y, 0.1f, 0.02f);
}

// A body's colliders outlive it as static colliders where it last stood.
TEST_F(TransformSync, ADestroyedBodyLeavesItsCollidersStatic) {
    RigidBody& crate = box("crate", Vec3(0, 3, 0), Vec3(1), 5);
    step(10);
    const float y = crate.position().y;
    Collider* shape = crate.object().getComponent<Collider>();
    engine.destroy(crate);
    step(10);
    EXPECT_EQ(shape->attachedBody(), nullptr);
    EXPECT_EQ(shape->object().transform().position().y, y);
    auto hit = world.raycast(Vec3(0, 10, 0), -kUp, 20);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, shape);
    const PhysicsDebugView view = world.debugView();
    ASSERT_EQ(view.colliders.size(), 1u);
    EXPECT_TRUE(view.colliders.front().isStatic);
    EXPECT_NEAR(view.colliders.front().position.y, y, 1e-5f);
}

// A weapon dropped from one hand into another's: its collider's object moves under the other
// body, and from then on it is part of that body.
TEST_F(TransformSync, AColliderMovedUnderAnotherBodyJoinsIt) {
    world.setGravity(Vec3(0));
    RigidBody& left = box("Hand_Left", Vec3(-1, 1, 0), Vec3(0.2f), 2);
    RigidBody& right = box("Hand_Right", Vec3(1, 1, 0), Vec3(0.2f), 2);
    Object& knife = object("knife", Vec3(0.3f, 0, 0), kIdentity, &left.object());
    knife.addComponent<BoxCollider>().size = Vec3(0.3f, 0.02f, 0.02f);
    step();
    EXPECT_EQ(knife.getComponent<Collider>()->attachedBody(), &left);
    const float leftInertia = left.inertiaTensor().y;
    knife.setParent(&right.object(), false);
    step();
    EXPECT_EQ(knife.getComponent<Collider>()->attachedBody(), &right);
    EXPECT_GT(right.inertiaTensor().y, left.inertiaTensor().y);
    EXPECT_LT(left.inertiaTensor().y, leftInertia);
    EXPECT_NEAR(knife.transform().position().x, 1.3f, 1e-4f);
}

}  // namespace
}  // namespace kn::test
