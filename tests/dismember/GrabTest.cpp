// Grabbing on the real template, headless: what a hand's sensor remembers and forgets, when the
// controller's grab holds on and lets go, and what holding does to a box and to another fighter.
#include "DismemberWorld.h"

#include "content/FighterLayers.h"
#include "content/SandboxScene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Contact.h"
#include "game/control/KT_GrabDetector.h"
#include "game/weapons/KT_Weapons.h"

#include <algorithm>

namespace dismember_test {
namespace {

class Grabs : public DismemberWorld {
protected:
    // A loose box on the props' layer, or a static block when mass is 0.
    kn::Object& box(kn::Vec3 at, kn::Vec3 size, float mass) {
        kn::Object& o = engine.createObject(mass > 0 ? "Box" : "Stand");
        o.layer = objectsLayer();
        o.transform().localPosition = at;
        o.addComponent<kn::BoxCollider>().size = size;
        if (mass > 0) o.addComponent<kn::RigidBody>().mass = mass;
        return o;
    }
    static KT_GrabDetector& sensor(const Mover& m, bool left) {
        return *(left ? m.controller.grabDetectLeft : m.controller.grabDetectRight);
    }
    static kn::D6Joint* grabJoint(const Mover& m, bool left) {
        KT_GrabDetector& s = sensor(m, left);
        return (left ? s.connectedJointLeft : s.connectedJointRight).get();
    }
    // A contact on a hand's sensor, as the physics reports it after a step.
    static void touch(const Mover& m, bool left, kn::Object& other) {
        kn::Contact contact;
        contact.otherObject = &other;
        contact.otherBody = other.getComponentInParent<kn::RigidBody>();
        sensor(m, left).onContactBegin(contact);
    }
    // Both hands reaching, as for the first step of a reach.
    void reach(Mover& m, bool left, bool right) {
        m.inputs.mouseLeft_input = left;
        m.inputs.mouseRight_input = right;
        step();
    }
    // A loose box beside each hand, both hands reaching, each sensor touching its own box.
    struct Boxes {
        kn::Object& left;
        kn::Object& right;
    };
    Boxes reachAndTouchABoxEach(Mover& m) {
        Boxes boxes{box({-1, 0.1f, 0}, kn::Vec3(0.2f), 1), box({1, 0.1f, 0}, kn::Vec3(0.2f), 1)};
        reach(m, true, true);
        touch(m, true, boxes.left);
        touch(m, false, boxes.right);
        return boxes;
    }
    // A frame too short for a physics step: only the after-frame work runs.
    void frameWithoutStep() { engine.runFrame(0.001f); }
};
KT_ON_BOTH_SOLVES(Grabs);

// The sensor: only a body on a grabbable layer that is not its own fighter's counts, and it is
// forgotten after a frame in which its hand neither reaches nor holds.
TEST_P(Grabs, TheSensorRemembersForeignBodiesWhileItsHandReaches) {
    Mover m = fighter();
    kn::Object& loose = box({2, 0.1f, 0}, kn::Vec3(0.2f), 1);
    kn::Object& stand = box({3, 0.1f, 0}, kn::Vec3(0.2f), 0);
    kn::Object& hidden = box({4, 0.1f, 0}, kn::Vec3(0.2f), 1);
    hidden.layer = 2;  // "Ignore Raycast": not grabbable
    struct Case {
        kn::Object* other;
        bool detected;
    };
    const Case cases[] = {{&loose, true}, {&stand, false}, {&hidden, false},
                          {&body(m, BodyPart::head).object(), false}};  // its own head
    for (const Case& c : cases) {
        SCOPED_TRACE(c.other->name);
        reach(m, true, false);
        touch(m, true, *c.other);
        EXPECT_EQ(sensor(m, true).collisionDetected, c.detected);
        EXPECT_EQ(sensor(m, true).detectedObject.get(), c.detected ? c.other->getComponent<kn::RigidBody>() : nullptr);
        frameWithoutStep();
        EXPECT_EQ(sensor(m, true).collisionDetected, c.detected);  // still reaching: kept
        reach(m, false, false);  // let go: the next step ends a grab; the frame's end forgets
        EXPECT_FALSE(sensor(m, true).collisionDetected);
    }
    // Touched while not reaching: forgotten at the frame's end, before any step could hold on.
    touch(m, true, loose);
    frameWithoutStep();
    EXPECT_FALSE(sensor(m, true).detectedObject);
    reach(m, true, false);
    EXPECT_FALSE(m.controller.grabbing(true));
}

// One hand and both: each reaching hand that has touched something holds on at the next step
// with a joint locked in place, turning freely on the grab drive; letting go removes it at once.
TEST_P(Grabs, AReachingHandHoldsOnAtTheNextStepUntilItLetsGo) {
    Mover m = fighter();
    const auto [left, right] = reachAndTouchABoxEach(m);
    frameWithoutStep();
    EXPECT_FALSE(m.controller.grabbing(true) || m.controller.grabbing(false));
    step();
    for (bool hand : {true, false}) {
        SCOPED_TRACE(hand ? "left" : "right");
        ASSERT_TRUE(m.controller.grabbing(hand));
        kn::D6Joint* j = grabJoint(m, hand);
        ASSERT_NE(j, nullptr);
        EXPECT_EQ(&j->object(), &body(m, hand ? BodyPart::handLeft : BodyPart::handRight).object());
        EXPECT_EQ(j->connectedBody.get(), (hand ? left : right).getComponent<kn::RigidBody>());
        EXPECT_EQ(j->xMotion, kn::Motion::Locked);
        EXPECT_EQ(j->angularXMotion, kn::Motion::Free);
        EXPECT_EQ(j->slerpDrive.positionSpring, m.body.rig.grabSpring);
    }
    // The other hand's joint field of each sensor stays empty.
    EXPECT_FALSE(sensor(m, true).connectedJointRight || sensor(m, false).connectedJointLeft);

    reach(m, false, true);
    EXPECT_FALSE(m.controller.grabbing(true));
    EXPECT_EQ(grabJoint(m, true), nullptr);
    EXPECT_TRUE(m.controller.grabbing(false));

    // A held body destroyed: the hand is not left holding on to the world where it was.
    engine.destroy(right);
    step();
    EXPECT_FALSE(m.controller.grabbing(false));
    EXPECT_EQ(grabJoint(m, false), nullptr);
}

// No grab starts in the air; one started on the ground lasts through a jump until it is let go.
TEST_P(Grabs, AnAirborneHandCannotStartAGrabButAHeldOneLastsThroughAJump) {
    Mover m = fighter();
    kn::Object& held = box({-1, 0.1f, 0}, kn::Vec3(0.2f), 1);
    reach(m, true, false);
    m.body.pelvis().addForce({0, 400, 0}, kn::ForceMode::Impulse);
    ASSERT_GT(stepUntil([&] { return !m.body.state.Grounded(); }, 30), 0);
    touch(m, true, held);
    step();
    EXPECT_FALSE(m.controller.grabbing(true));
    ASSERT_GT(stepUntil([&] { return m.body.state.Grounded() && m.body.upright(); }, 300), 0);

    Mover g = fighter({3, 0, 0});
    reach(g, true, false);
    touch(g, true, held);
    step();
    ASSERT_TRUE(g.controller.grabbing(true));
    g.inputs.keyJump_Input = true;
    ASSERT_GT(stepUntil([&] { return !g.body.state.Grounded(); }, 30), 0);
    g.inputs.keyJump_Input = false;
    step(10);
    EXPECT_TRUE(g.controller.grabbing(true));
    reach(g, false, false);
    EXPECT_FALSE(g.controller.grabbing(true));
}

// A knocked-out grabber lets go with both hands at its next step, and so does a hand that comes
// to hold a weapon.
TEST_P(Grabs, AKnockOutOrAWeaponLetsGo) {
    for (bool knockOut : {true, false}) {
        SCOPED_TRACE(knockOut ? "knocked out" : "weapon");
        Mover m = fighter({}, kn::kIdentity, [](kn::Object& built) {
            built.getComponent<KT_Dependencies>()->weapons = built.addComponent<KT_Weapons>();
        });
        const auto [left, right] = reachAndTouchABoxEach(m);
        step();
        ASSERT_TRUE(m.controller.grabbing(true) && m.controller.grabbing(false));
        if (knockOut) m.body.state.KnockedOut();
        else m.body.hub.weapons->weaponAssignedLeft = true;
        step();
        EXPECT_FALSE(m.controller.grabbing(true));
        EXPECT_EQ(m.controller.grabbing(false), !knockOut);
        engine.destroy(m.body.root);
        engine.destroy(left);
        engine.destroy(right);
        step();
    }
}

// Where a left hand sweeps as it starts to reach, m from the fighter's feet: out to its left,
// rising past its hip (KT_Controller's reach). The props floor sets its table's box there.
constexpr kn::Vec3 kLeftSweep = sandbox::kLeftSweep;

// The physical grabs, on the exact joint solve (the loop of two fighters holding each other is
// its case); the notes give the iterative solve's figures.
class HeldGrabs : public Grabs {};
INSTANTIATE_TEST_SUITE_P(Solves, HeldGrabs, ::testing::Values(kn::PhysicsWorld::JointSolve::Exact), solveName);

// A box on a stand in the hand's sweep: held as the hand meets it, it rises with the reach to
// shoulder height, and falls when the hand lets go.
TEST_P(HeldGrabs, AGrabbedBoxRisesWithTheReachAndFallsWhenLetGo) {
    Mover m = fighter();
    box({kLeftSweep.x, (kLeftSweep.y - 0.1f) / 2, kLeftSweep.z}, {0.2f, kLeftSweep.y - 0.1f, 0.2f}, 0);
    kn::RigidBody& held = *box(kLeftSweep, kn::Vec3(0.2f), 1.5f).getComponent<kn::RigidBody>();
    m.inputs.mouseLeft_input = true;
    ASSERT_GT(stepUntil([&] { return m.controller.grabbing(true); }, 20), 0);
    step(50);
    EXPECT_GT(held.position().y, 1.4f);
    EXPECT_LT(grabJoint(m, true)->widestAnchorGap(), 0.01f);
    EXPECT_TRUE(m.body.upright());
    m.inputs.mouseLeft_input = false;
    step(50);
    EXPECT_LT(held.position().y, 0.15f);  // on the floor
}

// The same box left to fall asleep on its stand first: the reaching hand still finds it, and
// the grab wakes and lifts it.
TEST_P(HeldGrabs, ASleepingBoxIsFoundAndLifted) {
    Mover m = fighter();
    box({kLeftSweep.x, (kLeftSweep.y - 0.1f) / 2, kLeftSweep.z}, {0.2f, kLeftSweep.y - 0.1f, 0.2f}, 0);
    kn::RigidBody& held = *box(kLeftSweep, kn::Vec3(0.2f), 1.5f).getComponent<kn::RigidBody>();
    ASSERT_GT(stepUntil([&] { return held.isSleeping(); }, 200), 0);
    m.inputs.mouseLeft_input = true;
    ASSERT_GT(stepUntil([&] { return m.controller.grabbing(true); }, 20), 0);
    EXPECT_EQ(grabJoint(m, true)->connectedBody.get(), &held);
    step(50);
    EXPECT_FALSE(held.isSleeping());
    EXPECT_GT(held.position().y, 1.4f);
}

// Another fighter held by its arm goes loose and hangs from the grabber's hand, clear of the
// floor, the grab joint and the grabber's shoulder holding; let go, it falls and stands again.
TEST_P(HeldGrabs, AFighterGrabbedByTheArmIsLiftedAndHangs) {
    Mover m = fighter();
    Mover o = fighter({kLeftSweep.x - 0.43f, 0, kLeftSweep.z - 0.05f});  // its right arm in the sweep
    m.inputs.mouseLeft_input = true;
    ASSERT_GT(stepUntil([&] { return m.controller.grabbing(true); }, 20), 0);
    const kn::D6Joint& grip = *grabJoint(m, true);
    const std::string held = grip.connectedBody->object().name;
    EXPECT_TRUE(held == "Arm_Right" || held == "Hand_Right") << held;
    EXPECT_TRUE(o.body.state.isBeingPickedUp);
    step(50);
    EXPECT_FALSE(o.body.state.active);
    EXPECT_EQ(o.body.rig.rootJoint->slerpDrive.positionSpring < 1000, true);  // its stance let go
    float lowest = INFINITY;
    for (const BodyPartEntry& entry : kBodyParts) lowest = std::min(lowest, (o.body.rig.*entry.physics)->position().y);
    EXPECT_GT(lowest, 0.5f);  // every part off the floor: the whole fighter hangs
    EXPECT_LT(grip.widestAnchorGap(), 0.01f);
    EXPECT_LT(joint(m, BodyPart::armLeft).widestAnchorGap(), 0.01f);
    EXPECT_LT(joint(m, BodyPart::handLeft).widestAnchorGap(), 0.01f);
    EXPECT_TRUE(m.body.upright());

    m.inputs.mouseLeft_input = false;
    step();
    EXPECT_FALSE(o.body.state.isBeingPickedUp);
    EXPECT_GT(stepUntil([&] { return o.body.upright(); }, 400), 0);
}

}  // namespace
}  // namespace dismember_test
