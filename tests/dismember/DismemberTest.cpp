// Losing parts on the real template, headless: each sever's group, kill and wounds; what hangs
// from a cut part leaving with it and being cut from it later; the count of what is lost after
// each frame; records that keep cut parts limp; a fast contact severing; cut parts falling,
// lying and being put away below the arena.
#include "DismemberWorld.h"

#include "engine/physics/Contact.h"
#include "engine/physics/SphereCollider.h"
#include "game/control/KT_Controller.h"
#include "game/fighter/KT_Health.h"
#include "game/weapons/KT_SeverAudio.h"

#include <algorithm>
#include <vector>

namespace dismember_test {
namespace {

using BP = BodyPart;

class Dismember : public DismemberWorld {};
KT_ON_BOTH_SOLVES(Dismember);

struct SeverCase {
    BP part;
    bool kills;
    std::vector<BP> group;  // the severed part first
};
const SeverCase kSevers[] = {
    {BP::bodyLower, true, {BP::bodyLower, BP::bodyUpper, BP::head, BP::armLeft, BP::handLeft, BP::armRight, BP::handRight}},
    {BP::bodyUpper, true, {BP::bodyUpper, BP::head, BP::armLeft, BP::handLeft, BP::armRight, BP::handRight}},
    {BP::head, true, {BP::head}},
    {BP::armLeft, false, {BP::armLeft, BP::handLeft}},
    {BP::armRight, false, {BP::armRight, BP::handRight}},
    {BP::handLeft, false, {BP::handLeft}},
    {BP::handRight, false, {BP::handRight}},
    {BP::legLeft, false, {BP::legLeft, BP::footLeft}},
    {BP::legRight, false, {BP::legRight, BP::footRight}},
    {BP::footLeft, false, {BP::footLeft}},
    {BP::footRight, false, {BP::footRight}},
};

bool inGroup(const SeverCase& c, BP part) { return std::ranges::find(c.group, part) != c.group.end(); }

bool shows(const kn::Ref<kn::Object>& wound) { return wound && wound->activeSelf(); }

// Every sever: the group goes limp for good and under the container, only the severed part's
// joint lets go (free on all six axes), both faces of its cut show and no other, its sensor goes,
// one dismember sound plays, and a vital part kills at full hit points.
TEST_P(Dismember, EachSeverCutsItsGroupAndShowsItsWounds) {
    for (const SeverCase& c : kSevers) {
        SCOPED_TRACE(objectNameOf(c.part));
        Mover m = fighter();
        const KT_Player& rig = m.body.rig;
        const std::size_t sounds = audio.children().size();
        sever(m, c.part);
        step();

        EXPECT_EQ(m.body.state.isAlive, !c.kills);
        if (c.kills) EXPECT_TRUE(m.body.state.isKnockedOut && !m.body.state.active);
        EXPECT_FLOAT_EQ(m.body.hub.health->playerHealth, 100);  // a sever takes no hit points
        EXPECT_EQ(sensor(m, c.part), nullptr);
        EXPECT_EQ(severed(m), std::vector<std::string>{std::string(objectNameOf(c.part))});
        EXPECT_EQ(audio.children().size(), sounds + 1);

        const kn::D6Joint& cut = joint(m, c.part);
        EXPECT_EQ(cut.connectedBody.get(), nullptr);
        for (kn::JointAxis axis : {kn::JointAxis::X, kn::JointAxis::Y, kn::JointAxis::Z, kn::JointAxis::AngularX,
                                   kn::JointAxis::AngularY, kn::JointAxis::AngularZ})
            EXPECT_EQ(cut.motion(axis), kn::Motion::Free);

        for (const BodyPartEntry& entry : kBodyParts) {
            SCOPED_TRACE(entry.objectName);
            const bool cutWith = inGroup(c, entry.part);
            EXPECT_EQ(cutOff(m, entry.part), cutWith);
            if (cutWith) {
                EXPECT_EQ((rig.*entry.jointDrive).positionSpring, 0);  // the record too
                EXPECT_EQ((rig.*entry.joint)->slerpDrive.positionSpring, 0);
                EXPECT_EQ((rig.*entry.joint)->slerpDrive.positionDamper, 0);
            }
            // The rest of the group stays jointed to the severed part.
            if (cutWith && entry.part != c.part) EXPECT_TRUE((rig.*entry.joint)->connectedBody);
            if (!entry.parent) continue;
            const auto wounds = *KT_Dismemberment::woundsOf(entry.part);
            EXPECT_EQ(shows(dismember(m).*wounds.self), entry.part == c.part);
            EXPECT_EQ(shows(dismember(m).*wounds.other), entry.part == c.part);
        }
        engine.destroy(m.body.root);
        step();
    }
}

// The arm takes the hand, which keeps its sensor: a later cut on the cut-off hand cuts it from
// the arm and shows the hand's own wounds. Both fall to the floor, the hand still on the arm,
// and a part below -20 m is put away; one still on the body is not.
TEST_P(Dismember, ACutOffArmKeepsItsHandUntilThatIsCutToo) {
    Mover m = fighter();
    sever(m, BP::armLeft);
    step(150);
    ASSERT_NE(sensor(m, BP::handLeft), nullptr);
    EXPECT_EQ(joint(m, BP::handLeft).connectedBody.get(), &body(m, BP::armLeft));
    // The forearm lands upright at 4 m/s, 6 cm deep in the floor, which pushes it out by a fifth
    // of that in the next step: the exact solve keeps the wrist shut, the iterative solve's
    // sweeps leave it open by about that much for that step.
    const float widestGap = GetParam() == PhysicsWorld::JointSolve::Exact ? 0.001f : 0.015f;
    EXPECT_LT(joint(m, BP::handLeft).widestAnchorGap(), widestGap);
    for (BP part : {BP::armLeft, BP::handLeft}) {
        SCOPED_TRACE(objectNameOf(part));
        EXPECT_LT(body(m, part).position().y, 0.35f);  // down from 1.3 m, on the floor or against a foot
        EXPECT_GT(body(m, part).position().y, 0);
        EXPECT_LT(glm::length(body(m, part).velocity()), 0.5f);
    }
    EXPECT_FALSE(shows(dismember(m).handLeftSelfWound));
    EXPECT_TRUE(m.body.state.isAlive);

    sever(m, BP::handLeft);
    step();
    EXPECT_EQ(joint(m, BP::handLeft).connectedBody.get(), nullptr);
    EXPECT_TRUE(shows(dismember(m).handLeftSelfWound) && shows(dismember(m).handLeftOtherWound));
    EXPECT_EQ(severed(m), (std::vector<std::string>{"Arm_Left", "Hand_Left"}));

    // Below the arena: the cut-off hand goes; the fighter's own foot is its fall-out's to handle.
    body(m, BP::handLeft).object().transform().setPosition({0, -25, 0});
    body(m, BP::footRight).object().transform().setPosition({0, -25, 1});
    engine.runFrame(0.001f);  // no physics step: the parts stay where they were put
    EXPECT_FALSE(body(m, BP::handLeft).object().activeSelf());
    EXPECT_TRUE(body(m, BP::footRight).object().activeSelf());
}

// After each frame: without both legs it neither walks nor jumps; it dies without both legs and
// both arms, both legs and both hands, or both feet and both hands, but not without both feet
// and both arms (the hands are still on the arms, which is not losing them).
TEST_P(Dismember, WhatIsLostIsCountedAfterEachFrame) {
    struct LossCase {
        std::vector<BP> cut;
        bool walks;
        bool alive;
    };
    const LossCase cases[] = {
        {{BP::legLeft}, true, true},
        {{BP::legLeft, BP::legRight}, false, true},
        {{BP::legLeft, BP::legRight, BP::armLeft, BP::armRight}, false, false},
        {{BP::legLeft, BP::legRight, BP::handLeft, BP::handRight}, false, false},
        {{BP::footLeft, BP::footRight, BP::handLeft, BP::handRight}, true, false},
        {{BP::footLeft, BP::footRight, BP::armLeft, BP::armRight}, true, true},
    };
    for (const LossCase& c : cases) {
        SCOPED_TRACE(c.cut.size());
        Mover m = fighter();
        for (BP part : c.cut) sever(m, part);
        step();
        EXPECT_EQ(m.controller.enableMove, c.walks);
        EXPECT_EQ(m.controller.enableJump, c.walks);
        EXPECT_EQ(m.body.state.isAlive, c.alive);
        if (!c.alive) EXPECT_TRUE(m.body.state.isKnockedOut);
        engine.destroy(m.body.root);
        step();
    }
}

// The records are what a recovery restores: a fighter knocked out after losing an arm gets up
// with every joint its own drive again, but the cut-off arm and its hand stay limp.
TEST_P(Dismember, ACutOffPartStaysLimpWhenTheFighterGetsUp) {
    Mover m = fighter();
    sever(m, BP::armRight);
    step();
    m.body.state.KnockedOut();
    ASSERT_GT(stepUntil([&] { return m.body.state.balanced; }, 400), 0);
    EXPECT_EQ(joint(m, BP::armRight).slerpDrive.positionSpring, 0);
    EXPECT_EQ(joint(m, BP::handRight).slerpDrive.positionSpring, 0);
    EXPECT_EQ(joint(m, BP::armLeft).slerpDrive.positionSpring, m.body.rig.armLeftSpring);
}

// A foreign contact at the severing speed cuts the part (and is no blow as well); one just
// below is a blow; with the dismemberment switched off nothing is ever cut.
TEST_P(Dismember, AFastContactCutsAndADisabledDismembermentNever) {
    struct Case {
        float speed;
        bool enabled;
        bool cuts;
    };
    const Case cases[] = {{350, true, true}, {349.9f, true, false}, {1000, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        Mover m = fighter();
        dismember(m).setEnabled(c.enabled);
        kn::Object& ball = engine.createObject("Ball");
        ball.addComponent<kn::SphereCollider>().radius = 0.05f;
        kn::Contact contact;
        contact.otherObject = &ball;
        contact.relativeVelocity = {0, 0, -c.speed};
        sensor(m, BP::armLeft)->onContactBegin(contact);
        sensor(m, BP::head)->DismemberOnCommand();  // a blade's cut, say
        step();
        EXPECT_EQ(cutOff(m, BP::armLeft), c.cuts);
        EXPECT_EQ(cutOff(m, BP::head), c.enabled);
        EXPECT_EQ(m.body.root.getComponent<FightRecord>()->hitsTaken, c.cuts ? 0 : 1);
        engine.destroy(m.body.root);
        engine.destroy(ball);
        step();
    }
}

// What is left of a fighter cut apart one part after another keeps its joints closed, every
// joint that still holds anything solved in its tree under the exact solve after each cut, and
// the parts all come to lie on the floor.
TEST_P(Dismember, EveryPartCutOffInTurnLiesOnTheFloorWithItsJointsClosed) {
    Mover m = fighter();
    const BP order[] = {BP::handLeft, BP::handRight, BP::footLeft, BP::footRight, BP::armLeft, BP::armRight,
                        BP::legLeft,  BP::legRight,  BP::head,     BP::bodyUpper, BP::bodyLower};
    for (BP part : order) {
        sever(m, part);
        step(10);
        SCOPED_TRACE(objectNameOf(part));
        // A joint holds while it hangs from a body, or from the world with a drive (the pelvis's).
        const int holding = int(std::ranges::count_if(m.body.rig.playerJoints, [](const kn::Ref<kn::D6Joint>& j) {
            return j->connectedBody || j->slerpDrive.active();
        }));
        const kn::PhysicsStepStats& stats = world.lastStepStats();
        EXPECT_EQ(stats.jointsWithRows, holding);
        EXPECT_EQ(stats.treeJoints, GetParam() == PhysicsWorld::JointSolve::Exact ? holding : 0);
    }
    step(150);
    EXPECT_EQ(severed(m).size(), 11u);
    for (const BodyPartEntry& entry : kBodyParts) {
        SCOPED_TRACE(entry.objectName);
        EXPECT_LT((m.body.rig.*entry.joint)->widestAnchorGap(), 0.01f);
        const float y = (m.body.rig.*entry.physics)->position().y;
        EXPECT_GT(y, 0);
        EXPECT_LT(y, 0.3f);
    }
}

}  // namespace
}  // namespace dismember_test

namespace dismember_test {
namespace {

// A small body fired at 400 m/s into the upper arm from the side cuts it off; arm and hand fall
// to the floor together, the hand still on the arm, and both faces of the cut show.
TEST_P(Dismember, ASmallBodyAt400MetresASecondCutsOffAnArm) {
    Mover m = fighter();
    const kn::Vec3 arm = body(m, BP::armLeft).position();
    kn::Object& shot = engine.createObject("Shot");
    shot.transform().localPosition = arm + kn::Vec3(-3, 0, 0);
    shot.addComponent<kn::SphereCollider>().radius = 0.03f;
    auto& bullet = shot.addComponent<kn::RigidBody>();
    bullet.mass = 0.1f;
    bullet.continuousCollision = true;
    step();
    bullet.setVelocity({400, 0, 0});
    step(3);
    EXPECT_EQ(severed(m), std::vector<std::string>{"Arm_Left"});
    EXPECT_TRUE(shows(dismember(m).armLeftSelfWound) && shows(dismember(m).armLeftOtherWound));
    EXPECT_TRUE(m.body.state.isAlive);
    step(100);
    for (BP part : {BP::armLeft, BP::handLeft}) {
        SCOPED_TRACE(objectNameOf(part));
        EXPECT_TRUE(cutOff(m, part));
        EXPECT_LT(body(m, part).position().y, 0.35f);
    }
    EXPECT_EQ(joint(m, BP::handLeft).connectedBody.get(), &body(m, BP::armLeft));
    EXPECT_LT(joint(m, BP::handLeft).widestAnchorGap(), 0.01f);
}

}  // namespace
}  // namespace dismember_test
