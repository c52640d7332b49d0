// Contact and trigger reports: when they come, to whom, and what they carry; fast bodies.
#include "PhysicsFixture.h"

#include <cmath>

namespace kn::test {
namespace {

using Contacts = PhysicsTest;

TEST_F(Contacts, ADroppedBallReportsItsImpactSpeed) {
    PlaneCollider& ground = floor();
    auto& groundLog = ground.object().addComponent<ContactLog>();
    for (float height : {0.5f, 2.0f, 5.0f}) {
        SCOPED_TRACE(height);
        groundLog.begins.clear();
        RigidBody& ball = this->ball("Ball", Vec3(0, height + 0.1f, 0), 0.1f, 1);
        auto& log = ball.object().addComponent<ContactLog>();
        ASSERT_TRUE(stepUntil([&] { return !log.begins.empty(); }, 200));
        ASSERT_EQ(log.begins.size(), 1u);
        const Contact& c = log.begins.front();
        const float expected = std::sqrt(2 * 9.81f * height);
        EXPECT_NEAR(-c.relativeVelocity.y, expected, 0.04f * expected);
        EXPECT_NEAR(c.relativeVelocity.x, 0, 1e-4f);
        EXPECT_EQ(c.collider, ball.object().getComponent<Collider>());
        EXPECT_EQ(c.otherCollider, &ground);
        EXPECT_EQ(c.otherObject, &ground.object());
        EXPECT_EQ(c.otherBody, nullptr);
        ASSERT_FALSE(c.points.empty());
        EXPECT_NEAR(c.points.front().normal.y, 1, 1e-3f);  // from the floor towards the ball
        EXPECT_LT(c.points.front().separation, ContactLog::kTouching);
        EXPECT_NEAR(c.points.front().point.y, 0, 0.05f);
        // The floor hears of it too, from its side.
        ASSERT_EQ(groundLog.begins.size(), 1u);
        EXPECT_EQ(groundLog.begins.front().otherBody, &ball);
        EXPECT_NEAR(groundLog.begins.front().relativeVelocity.y, -c.relativeVelocity.y, 1e-5f);
        EXPECT_NEAR(groundLog.begins.front().points.front().normal.y, -1, 1e-3f);

        // Resting, it stays in contact; lifted away, the contact ends once.
        step(20);
        EXPECT_EQ(log.begins.size(), 1u);
        EXPECT_TRUE(log.ends.empty());
        ball.object().transform().localPosition = Vec3(0, 3, 0);
        step(2);
        ASSERT_EQ(log.ends.size(), 1u);
        EXPECT_TRUE(log.ends.front().points.empty());
        engine.destroy(ball.object());
        step();
    }
}

// A body whose collider sits on a child object: both objects hear of the contact, once each;
// the report names the child's collider, whose object name the game compares.
TEST_F(Contacts, ReachTheColliderObjectAndTheBodyObjectOnceEach) {
    floor();
    Object& hand = object("Hand_Left", Vec3(0, 0.5f, 0));
    auto& handLog = hand.addComponent<ContactLog>();
    Object& fist = object("Fist_Left", Vec3(0.3f, -0.2f, 0), kIdentity, &hand);
    auto& fistLog = fist.addComponent<ContactLog>();
    {
        Engine::BuildScope scope(engine);
        fist.addComponent<SphereCollider>().radius = 0.1f;
        auto& arm = hand.addComponent<CapsuleCollider>();
        arm.radius = 0.05f;
        arm.height = 0.4f;
        arm.direction = 0;
        hand.addComponent<RigidBody>().mass = 2;
    }
    // The fist hangs lowest, so it lands first.
    ASSERT_TRUE(stepUntil([&] { return !fistLog.begins.empty(); }, 100));
    EXPECT_EQ(fistLog.begins.size(), 1u);
    ASSERT_FALSE(handLog.begins.empty());
    EXPECT_EQ(handLog.begins.front().collider->object().name, "Fist_Left");
    EXPECT_EQ(fistLog.begins.front().collider, fist.getComponent<Collider>());
    EXPECT_EQ(fistLog.begins.front().collider->attachedBody(), hand.getComponent<RigidBody>());
}

struct FastCase {
    const char* name;
    bool wallIsABody;
};

// A small body at 300 m/s travels 6 m per step: it neither passes through a 10 cm wall nor a
// body in its way, and its contact reports its speed.
TEST_F(Contacts, ASmallFastBodyNeitherTunnelsNorGoesUnreported) {
    world.setGravity(Vec3(0));
    for (auto [name, wallIsABody] : {FastCase{"static wall", false}, FastCase{"body", true}}) {
        SCOPED_TRACE(name);
        Object* wallObject;
        if (wallIsABody) {
            RigidBody& target = box("target", Vec3(0, 1, 0), Vec3(0.3f, 1, 1), 70);
            wallObject = &target.object();
        } else {
            wallObject = &wall("wall", Vec3(0, 1, 0), Vec3(0.1f, 2, 2)).object();
        }
        RigidBody& shell = ball("shell", Vec3(-7, 1, 0), 0.03f, 0.05f);
        shell.continuousCollision = true;
        auto& log = shell.object().addComponent<ContactLog>();
        step();
        shell.setVelocity(Vec3(300, 0, 0));
        for (int i = 0; i < 6; ++i) {
            step();
            ASSERT_LT(shell.position().x, 0.0f) << "passed through at step " << i;
        }
        ASSERT_FALSE(log.begins.empty());
        EXPECT_NEAR(glm::length(log.begins.front().relativeVelocity), 300, 15);
        EXPECT_EQ(log.begins.front().otherObject, wallObject);
        engine.destroy(shell.object());
        engine.destroy(*wallObject);
        step();
    }
}

// A fast body flying after another is swept on its motion relative to it: one keeping pace is
// never met, however far both go in a step, and one catching up meets the other's back where it
// has flown to, not where it stood. (Swept against where the other stood, a falling fighter's
// fist met its own legs a step below and stopped there, and its joints opened.)
struct ChaseCase {
    const char* name;
    float speed;                   // m/s, after the other's 300
    float closestGap, widestGap;   // m between their centres over the steps
};

TEST_F(Contacts, AFastBodyMeetsOneFlyingAheadOfItWhereThatOneHasFlown) {
    world.setGravity(Vec3(0));
    // 0.5 m apart: the ball touches the box's back at 0.18 m.
    for (const ChaseCase& c : {ChaseCase{"keeping pace", 300, 0.49f, 0.51f}, ChaseCase{"catching up", 320, 0.17f, 0.5f}}) {
        SCOPED_TRACE(c.name);
        RigidBody& shell = ball("shell", Vec3(0, 1, 0), 0.03f, 0.05f);
        RigidBody& ahead = box("ahead", Vec3(0.5f, 1, 0), Vec3(0.3f, 1, 1), 70);
        shell.continuousCollision = true;
        step();
        ahead.setVelocity(Vec3(300, 0, 0));
        shell.setVelocity(Vec3(c.speed, 0, 0));
        for (int i = 0; i < 6; ++i) {
            step();
            const float gap = ahead.position().x - shell.position().x;
            ASSERT_GT(gap, c.closestGap) << "passed into it at step " << i;
            ASSERT_LT(gap, c.widestGap + 1e-3f) << "held back at step " << i;
        }
        engine.destroy(shell.object());
        engine.destroy(ahead.object());
        step();
    }
}

TEST_F(Contacts, TriggersReportEnterStayAndExitOnceEachAndPushNothing) {
    world.setGravity(Vec3(0));
    BoxCollider& zone = wall("Laser", Vec3(0, 1, 0), Vec3(1));
    zone.isTrigger = true;
    auto& zoneLog = zone.object().addComponent<ContactLog>();
    RigidBody& mover = box("Root", Vec3(-2, 1, 0), Vec3(0.2f), 3);
    mover.setKinematic(true);
    auto& moverLog = mover.object().addComponent<ContactLog>();
    // Through the zone at 10 cm a step: inside from about x = -0.6 to 0.6.
    for (int i = 1; i <= 40; ++i) {
        mover.movePosition(Vec3(-2 + 0.1f * i, 1, 0));
        step();
    }
    EXPECT_EQ(zoneLog.count("enter:Root"), 1);
    EXPECT_EQ(zoneLog.count("exit:Root"), 1);
    EXPECT_GE(zoneLog.count("stay:Root"), 8);
    EXPECT_EQ(moverLog.count("enter:Laser"), 1);
    EXPECT_EQ(moverLog.count("exit:Laser"), 1);
    EXPECT_EQ(moverLog.count("stay:Laser"), zoneLog.count("stay:Root"));
    EXPECT_TRUE(zoneLog.begins.empty());  // a trigger makes no contacts

    // A dynamic body falls straight through a trigger.
    world.setGravity(Vec3(0, -9.81f, 0));
    RigidBody& dropped = ball("Drop", Vec3(0, 3, 0), 0.1f, 1);
    step(50);
    EXPECT_LT(dropped.position().y, -1.0f);
    EXPECT_EQ(zoneLog.count("enter:Drop"), 1);
    EXPECT_EQ(zoneLog.count("exit:Drop"), 1);
}

TEST_F(Contacts, ADisabledColliderStopsColliding) {
    PlaneCollider& ground = floor();
    RigidBody& b = ball("Ball", Vec3(0, 0.5f, 0), 0.1f, 1);
    step(50);
    EXPECT_NEAR(b.position().y, 0.1f, 0.02f);
    ground.setEnabled(false);
    step(20);
    EXPECT_LT(b.position().y, -0.1f);
    b.object().transform().localPosition = Vec3(0, 1, 0);
    ground.setEnabled(true);
    step(60);
    EXPECT_NEAR(b.position().y, 0.1f, 0.02f);
}

// Joined bodies do not collide unless the joint says so.
TEST_F(Contacts, JoinedBodiesCollideOnlyWhenTheJointAllows) {
    world.setGravity(Vec3(0));
    for (bool allow : {false, true}) {
        SCOPED_TRACE(allow);
        RigidBody& a = box("a", Vec3(0, 1, 0), Vec3(0.5f), 1);
        RigidBody& b = box("b", Vec3(0.4f, 1, 0), Vec3(0.5f), 1);  // overlapping by 10 cm
        auto& log = b.object().addComponent<ContactLog>();
        auto& joint = b.object().addComponent<D6Joint>();
        joint.connectedBody = &a;
        joint.enableCollision = allow;
        step(3);
        EXPECT_EQ(log.begins.empty(), !allow);
        engine.destroy(a.object());
        engine.destroy(b.object());
        step();
    }
}

}  // namespace
}  // namespace kn::test
