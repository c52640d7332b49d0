// Bodies at rest sleep, and everything that can move one wakes it.
#include "PhysicsFixture.h"

#include <cctype>
#include <functional>

namespace kn::test {
namespace {

using Sleep = PhysicsTest;

constexpr int kRestSteps = 200;  // a box dropped from a metre lies asleep well within this

// A box dropped onto a floor bounces, comes to rest and sleeps: the step leaves it out, its
// pose holds exactly, and its contact with the floor is neither ended nor begun again.
TEST_F(Sleep, ADroppedBoxComesToRestAndSleeps) {
    BoxCollider& ground = wall("Ground", Vec3(0, -0.25f, 0), Vec3(20, 0.5f, 20));
    RigidBody& box = this->box("Box", Vec3(0, 1, 0), Vec3(0.3f), 2, glm::angleAxis(0.4f, glm::normalize(Vec3(1, 0, 1))));
    auto& log = box.object().addComponent<ContactLog>();
    step();
    EXPECT_FALSE(box.isSleeping());
    int fellAsleep = 0;
    ASSERT_TRUE(stepUntil([&] { return ++fellAsleep, box.isSleeping(); }, kRestSteps));
    EXPECT_GT(fellAsleep, int(1 / kStep));  // still for a second first
    EXPECT_EQ(world.lastStepStats().sleepingBodies, 1);
    EXPECT_NEAR(box.position().y, 0.15f, 0.01f);
    const Vec3 at = box.position();
    const Quat turned = box.rotation();
    const std::size_t begins = log.begins.size();
    step(100);
    EXPECT_TRUE(box.isSleeping());
    EXPECT_EQ(box.position(), at);
    EXPECT_EQ(box.rotation(), turned);
    EXPECT_EQ(box.velocity(), Vec3(0));
    EXPECT_EQ(log.begins.size(), begins);
    EXPECT_TRUE(log.ends.empty());
    EXPECT_EQ(log.begins.back().otherCollider, &ground);
}

// A body on a joint whose drive pulls never sleeps, nor one jointed to a kinematic body nor a
// kinematic one; a drive with no spring, damper or force, and a body whose drives are told not
// to keep it awake, let it.
TEST_F(Sleep, OnlyBodiesNothingPullsFallAsleep) {
    struct Case {
        const char* name;
        std::function<void(D6Joint&, RigidBody&)> set;
        bool sleeps;
    };
    const Case cases[] = {
        {"no drive", [](D6Joint&, RigidBody&) {}, true},
        {"a spring", [](D6Joint& j, RigidBody&) { j.slerpDrive.positionSpring = 50; }, false},
        {"a damper", [](D6Joint& j, RigidBody&) { j.slerpDrive.positionDamper = 5; }, false},
        {"a spring with no force", [](D6Joint& j, RigidBody&) { j.slerpDrive = {50, 5, 0}; }, true},
        {"a spring, both bodies told to rest",
         [](D6Joint& j, RigidBody& a) {
             j.slerpDrive.positionSpring = 50;
             a.drivesKeepAwake = j.connectedBody->drivesKeepAwake = false;
         },
         true},
        {"a spring, one body told to rest",
         [](D6Joint& j, RigidBody& a) {
             j.slerpDrive.positionSpring = 50;
             a.drivesKeepAwake = false;
         },
         false},
        {"jointed to a kinematic body",
         [](D6Joint& j, RigidBody&) {
             j.connectedBody->setKinematic(true);
         },
         false},
    };
    wall("Ground", Vec3(0, -0.25f, 0), Vec3(40, 0.5f, 4));
    struct Pair {
        RigidBody& a;
        RigidBody& b;
    };
    std::vector<Pair> pairs;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const float x = 2.0f * float(i);
        RigidBody& a = box("A", Vec3(x, 0.15f, 0), Vec3(0.3f), 1);
        RigidBody& b = box("B", Vec3(x + 0.5f, 0.15f, 0), Vec3(0.3f), 1);
        auto& joint = a.object().addComponent<D6Joint>();
        joint.connectedBody = &b;
        cases[i].set(joint, a);
        pairs.push_back({a, b});
    }
    step(kRestSteps);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(pairs[i].a.isSleeping(), cases[i].sleeps);
        EXPECT_EQ(pairs[i].b.isSleeping(), cases[i].sleeps && !pairs[i].b.isKinematic);
    }
    RigidBody& kinematic = box("Kinematic", Vec3(-3, 0.15f, 0), Vec3(0.3f), 1);
    kinematic.setKinematic(true);
    step(kRestSteps);
    EXPECT_FALSE(kinematic.isSleeping());
}

// Everything that can move a sleeping body wakes it: game code on the body, its colliders, its
// joints, gravity, the static collider under it, and bodies that meet it. A box lies asleep on
// a static floor, a lid collider on a child of it and a free joint to a second box beside it.
class Wake : public PhysicsTest {
public:
    // For the cases to build with.
    using PhysicsTest::ball;
    using PhysicsTest::box;
    using PhysicsTest::engine;
    using PhysicsTest::object;
    using PhysicsTest::wall;
    using PhysicsTest::world;

    BoxCollider* ground = nullptr;
    RigidBody* resting = nullptr;
    RigidBody* partner = nullptr;
    BoxCollider* lid = nullptr;
    D6Joint* joint = nullptr;

    void SetUp() override {
        PhysicsTest::SetUp();
        ground = &wall("Ground", Vec3(0, -0.25f, 0), Vec3(4, 0.5f, 4));
        resting = &box("Box", Vec3(0, 0.15f, 0), Vec3(0.3f), 2);
        {
            Engine::BuildScope scope(engine);
            lid = &object("Lid", Vec3(0, 0.2f, 0), kIdentity, &resting->object()).addComponent<BoxCollider>();
            lid->size = Vec3(0.2f, 0.1f, 0.2f);
        }
        partner = &box("Partner", Vec3(0.6f, 0.15f, 0), Vec3(0.3f), 2);
        joint = &resting->object().addComponent<D6Joint>();
        joint->connectedBody = partner;
        ASSERT_TRUE(stepUntil([&] { return resting->isSleeping() && partner->isSleeping(); }, kRestSteps));
    }
};

struct WakeCase {
    const char* name;
    std::function<void(Wake&)> act;
};

const WakeCase kWakeCases[] = {
    {"velocity", [](Wake& w) { w.resting->setVelocity(Vec3(0, 0, 0.01f)); }},
    {"angular velocity", [](Wake& w) { w.resting->setAngularVelocity(Vec3(0, 0.01f, 0)); }},
    {"force", [](Wake& w) { w.resting->addForce(Vec3(0.1f, 0, 0)); }},
    {"impulse at a point", [](Wake& w) { w.resting->addForceAtPosition(Vec3(0.01f, 0, 0), Vec3(0, 0.3f, 0), ForceMode::Impulse); }},
    {"torque", [](Wake& w) { w.resting->addTorque(Vec3(0, 0.1f, 0)); }},
    {"its object moved", [](Wake& w) { w.resting->object().transform().localPosition.y += 0.001f; }},
    {"movePosition", [](Wake& w) { w.resting->movePosition(w.resting->position() + Vec3(0, 0.001f, 0)); }},
    {"moveRotation", [](Wake& w) { w.resting->moveRotation(glm::angleAxis(0.01f, kUp) * w.resting->rotation()); }},
    {"mass", [](Wake& w) { w.resting->setMass(3); }},
    {"drag written directly", [](Wake& w) { w.resting->drag = 0.5f; }},
    {"its gravity", [](Wake& w) { w.resting->setUseGravity(false); }},
    {"kinematic", [](Wake& w) { w.resting->setKinematic(true); }},
    {"the world's gravity", [](Wake& w) { w.world.setGravity(Vec3(0, -9.81f, 1)); }},
    {"a collider added",
     [](Wake& w) { w.object("Handle", Vec3(0.2f, 0, 0), kIdentity, &w.resting->object()).addComponent<SphereCollider>().radius = 0.05f; }},
    {"a collider removed", [](Wake& w) { w.engine.destroy(*w.lid); }},
    {"a collider resized", [](Wake& w) { w.lid->size.y = 0.15f; }},
    {"a joint made", [](Wake& w) { w.resting->object().addComponent<FixedJoint>(); }},
    {"a joint destroyed", [](Wake& w) { w.engine.destroy(*w.joint); }},
    {"a joint broken", [](Wake& w) { w.joint->breakForce = 0; }},
    {"a joint's limits", [](Wake& w) { w.joint->angularXMotion = Motion::Limited; }},
    {"a joint's target", [](Wake& w) { w.joint->targetRotation = glm::angleAxis(0.1f, kRight); }},
    {"a joint's drive", [](Wake& w) { w.joint->slerpDrive.positionSpring = 10; }},
    {"a joint's connected body let go", [](Wake& w) { w.joint->setConnectedBody(nullptr); }},
    {"the floor moved", [](Wake& w) { w.ground->object().transform().localPosition.y -= 0.001f; }},
    {"the floor resized", [](Wake& w) { w.ground->size.x = 3; }},
    {"the floor removed", [](Wake& w) { w.engine.destroy(*w.ground); }},
    {"a static collider put into it", [](Wake& w) { w.wall("Peg", Vec3(0, 0.15f, 0.14f), Vec3(0.05f)); }},
    {"a ball dropped on it", [](Wake& w) { w.ball("Ball", Vec3(0, 0.7f, 0), 0.1f, 1); }},
    {"a kinematic body moved into it",
     [](Wake& w) {
         RigidBody& pusher = w.box("Pusher", Vec3(-0.6f, 0.15f, 0), Vec3(0.3f), 1);
         pusher.setKinematic(true);
         pusher.movePosition(Vec3(-0.3f, 0.15f, 0));
     }},
};

class WakeOn : public Wake, public ::testing::WithParamInterface<WakeCase> {};

TEST_P(WakeOn, WakesTheBodyAndItsIsland) {
    GetParam().act(*this);
    step(20);  // still less than the second a woken body stays awake, however still
    EXPECT_FALSE(resting->isSleeping());
    EXPECT_FALSE(partner->isSleeping());  // woken with its island
}

std::string wakeCaseName(const ::testing::TestParamInfo<WakeCase>& info) {
    std::string name;
    bool upper = true;
    for (const char* c = info.param.name; *c; ++c) {
        if (std::isalnum(static_cast<unsigned char>(*c))) {
            name += upper ? char(std::toupper(static_cast<unsigned char>(*c))) : *c;
            upper = false;
        } else {
            upper = true;
        }
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(Cases, WakeOn, ::testing::ValuesIn(kWakeCases), wakeCaseName);

// What a sleeping body is woken for moves it as it would have moved awake.
TEST_F(Wake, AWokenBodyMovesAsItShould) {
    const float y = resting->position().y;
    engine.destroy(*ground);
    step(10);
    EXPECT_LT(resting->position().y, y - 0.1f);  // nothing left hanging where the floor was
    EXPECT_LT(partner->position().y, y - 0.1f);
}

// A trigger over a sleeping body keeps hearing it stay, and the body sleeps on.
TEST_F(Sleep, ATriggerKeepsReportingASleepingBodyInIt) {
    wall("Ground", Vec3(0, -0.25f, 0), Vec3(4, 0.5f, 4));
    auto& zone = object("Zone", Vec3(0, 0.3f, 0)).addComponent<SphereCollider>();
    zone.radius = 0.5f;
    zone.isTrigger = true;
    auto& log = zone.object().addComponent<ContactLog>();
    RigidBody& box = this->box("Box", Vec3(0, 0.4f, 0), Vec3(0.3f), 2);
    ASSERT_TRUE(stepUntil([&] { return box.isSleeping(); }, kRestSteps));
    log.triggerEvents.clear();
    step(10);
    EXPECT_TRUE(box.isSleeping());
    EXPECT_EQ(log.count("stay:Box"), 10);
    EXPECT_EQ(log.triggerEvents.size(), 10u);
}

}  // namespace
}  // namespace kn::test
