// The impact sensors of the real template: what a contact of a given speed does to the part it
// touches, decided by the sensor's own contact handler with contacts made up by the test.
#include "../fighter/FighterWorld.h"

#include "engine/physics/Contact.h"
#include "engine/physics/Collider.h"
#include "game/control/FightRecord.h"
#include "game/control/KT_ImpactDetect.h"
#include "game/control/KT_Sound.h"
#include "game/fighter/KT_Health.h"
#include "game/match/CharacterStats.h"

namespace combat_test {
namespace {

using fighter_test::Fighter;

class Impact : public fighter_test::FighterWorld {
protected:
    kn::Object& audio = engine.createObject("Audio_Container");

    Fighter fighter(bool player) {
        Fighter f = spawn({.player = player}, {player ? 0.0f : 4.0f, 0, 0});
        f.hub.sound->audioContainer = audio;
        step();
        return f;
    }
    // A contact of speed s between a part and another object.
    void hit(Fighter& f, BodyPart part, kn::Object& other, float s) {
        kn::RigidBody& body = *(f.rig.*entryOf(part).physics);
        kn::Contact contact;
        contact.otherObject = &other;
        // As the physics reports it: the body the other collider moves with, none when static.
        if (auto* collider = other.getComponent<kn::Collider>()) contact.otherBody = collider->attachedBody();
        contact.relativeVelocity = {0, 0, -s};
        body.object().getComponent<KT_ImpactDetect>()->onContactBegin(contact);
    }
    static float hp(const Fighter& f) { return f.hub.health->playerHealth; }
    static const FightRecord& record(const Fighter& f) { return *f.root.getComponent<FightRecord>(); }
    // After a knock-out: back on its feet as far as the sensors are concerned.
    static void standUp(Fighter& f) { f.state.isKnockedOut = false; }
};

TEST_F(Impact, EveryPartCarriesASensorThatKnowsItsPart) {
    Fighter f = fighter(true);
    f.hub.dismember = {};  // as a fighter that cannot lose parts
    for (const BodyPartEntry& entry : kBodyParts) {
        SCOPED_TRACE(entry.objectName);
        auto* sensor = f.root.findChild(partPath(entry.part))->getComponent<KT_ImpactDetect>();
        ASSERT_NE(sensor, nullptr);
        EXPECT_EQ(sensor->dependencies.get(), &f.hub);
        if (entry.part == BodyPart::root) {
            EXPECT_FALSE(sensor->severablePart());  // no sever operation for the root
        } else {
            EXPECT_EQ(sensor->severablePart(), entry.part);
        }
        sensor->DismemberOnCommand();  // a fighter without a dismemberment loses nothing
        EXPECT_EQ(f.root.findChild(partPath(entry.part))->parent(), f.root.findChild(kPartsContainer));
        if (entry.parent) EXPECT_TRUE((f.rig.*entry.joint)->connectedBody);
    }
}

// A reaction at and above the threshold, nothing below it; the striker's fist deals its punch
// damage plus the part's bonus, with a flesh sound at the part.
TEST_F(Impact, AContactAtTheReactionSpeedReactsAndOneJustBelowDoesNothing) {
    struct Case {
        float speed;
        bool reacts;
    };
    const Case cases[] = {{34.99f, false}, {35, true}, {80, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        Fighter struck = fighter(true);
        Fighter striker = fighter(false);
        kn::Object& fist = *striker.root.findDescendant("Equip_Right");
        const std::size_t sounds = audio.children().size();
        const kn::Vec3 before = struck.rig.bodyUpperPhysics->velocity();
        hit(struck, BodyPart::bodyUpper, fist, c.speed);
        const float damage = striker.root.getComponent<CharacterStats>()->punchDamage + 3;
        EXPECT_FLOAT_EQ(hp(struck), c.reacts ? 100 - damage : 100);
        EXPECT_EQ(record(struck).hitsTaken, c.reacts ? 1 : 0);
        EXPECT_FLOAT_EQ(record(struck).damageTaken, c.reacts ? damage : 0);
        EXPECT_EQ(audio.children().size(), sounds + (c.reacts ? 1 : 0));
        // Pushed away from the fist.
        const kn::Vec3 away =
            glm::normalize(struck.rig.bodyUpperPhysics->position() - striker.rig.handRightPhysics->position());
        EXPECT_EQ(struck.state.impactForce, c.reacts ? struck.state.reactForce : 0);
        if (c.reacts) {
            EXPECT_NEAR(glm::dot(struck.state.impactDir, away), 1, 1e-4f);
            const float kick = struck.state.reactForce / struck.rig.bodyUpperPhysics->mass;
            EXPECT_GT(glm::dot(struck.rig.bodyUpperPhysics->velocity() - before, away), 0.5f * kick);
        }
        engine.destroy(struck.root);
        engine.destroy(striker.root);
        step();
    }
}

// r is the engine's seeded draw, from 0..35 on the player's head and 0..50 on an opponent's:
// the head is knocked out exactly when s >= 150 - r.
TEST_F(Impact, TheKnockOutDrawFollowsTheSeededGenerator) {
    struct Case {
        bool player;
        float speed;
        float rNeeded;  // the least draw that knocks out; above the range: never
    };
    const Case cases[] = {{true, 120, 30}, {false, 110, 40}, {true, 114, 36}, {false, 150, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.player ? "player " : "opponent ") << c.speed);
        Fighter f = fighter(c.player);
        kn::Object& ball = engine.createObject("Ball");
        int knockouts = 0, expected = 0;
        for (int i = 0; i < 60; ++i) {
            kn::Random draw = engine.random();
            const float r = draw.range(0.0f, c.player ? 35.0f : 50.0f);
            const bool out = r >= c.rNeeded;
            expected += out;
            f.hub.health->playerHealth = 100;  // never spent: a death would go limp too
            const float hpBefore = hp(f);
            hit(f, BodyPart::head, ball, c.speed);
            EXPECT_EQ(f.state.isKnockedOut, out) << "draw " << r;
            if (out) EXPECT_FLOAT_EQ(hp(f), hpBefore);  // a knock-out takes no hit points
            knockouts += f.state.isKnockedOut;
            standUp(f);
            step(16);  // past the damage cooldown
        }
        EXPECT_EQ(record(f).knockouts, knockouts);
        EXPECT_EQ(knockouts, expected);
        if (c.rNeeded > 0 && c.rNeeded < 35) EXPECT_GT(knockouts, 0);
        if (c.rNeeded > 0) EXPECT_LT(knockouts, 60);
        engine.destroy(f.root);
        engine.destroy(ball);
        step();
    }
}

TEST_F(Impact, AKnockedOutHeadTakesTheNextBlowAsAReaction) {
    Fighter f = fighter(true);
    kn::Object& ball = engine.createObject("Ball");
    hit(f, BodyPart::head, ball, 200);
    ASSERT_TRUE(f.state.isKnockedOut);
    EXPECT_EQ(audio.children().size(), 1u);  // the knock-out sound
    EXPECT_FLOAT_EQ(hp(f), 100);
    hit(f, BodyPart::head, ball, 200);
    EXPECT_FLOAT_EQ(hp(f), 95);  // the head's bonus; a ball has no statistics
    EXPECT_EQ(record(f).knockouts, 1);
    EXPECT_EQ(record(f).hitsTaken, 1);
}

// A kick meets a part with the shin, the shoe and the toe at once and the physics tells of each
// pair: the part reacts once in that step, and again in a later one (pushed, within the damage
// cooldown). Of the parts one kick meets in a step, the one that takes hit points takes them,
// once, though the pelvis was told first.
TEST_F(Impact, OneKickReactsOnceAStepOnEachPartItMeets) {
    Fighter struck = fighter(true);
    Fighter striker = fighter(false);
    const float kick = striker.root.getComponent<CharacterStats>()->kickDamage;
    kn::RigidBody& belly = *struck.rig.bodyLowerPhysics;
    const kn::Vec3 before = belly.velocity();
    hit(struck, BodyPart::root, *striker.root.findDescendant("Shoe_Left"), 46);
    for (const char* piece : {"Foot_Left", "Shoe_Left", "Shoe_Toe_Left"})
        hit(struck, BodyPart::bodyLower, *striker.root.findDescendant(piece), 46);
    EXPECT_EQ(record(struck).hitsTaken, 2);  // the pelvis and the belly, once each
    EXPECT_EQ(record(struck).lastImpactPart, "Body_Lower");
    EXPECT_FLOAT_EQ(hp(struck), 100 - (kick + 4));
    const float push = struck.state.reactForce / belly.mass;
    EXPECT_NEAR(glm::length(belly.velocity() - before), push, 0.25f * push);

    step();
    hit(struck, BodyPart::bodyLower, *striker.root.findDescendant("Shoe_Left"), 46);
    EXPECT_EQ(record(struck).hitsTaken, 3);
    EXPECT_FLOAT_EQ(hp(struck), 100 - (kick + 4));
}

// The fighter's own fist on its own chest, however fast, is no blow.
TEST_F(Impact, OwnPartsNeverCount) {
    Fighter f = fighter(true);
    kn::Object& ownFist = *f.root.findDescendant("Equip_Left");
    for (BodyPart part : {BodyPart::bodyUpper, BodyPart::head}) hit(f, part, ownFist, 400);
    EXPECT_FLOAT_EQ(hp(f), 100);
    EXPECT_FALSE(f.state.isKnockedOut);
    EXPECT_EQ(record(f).hitsTaken, 0);
    EXPECT_EQ(record(f).maxStrikeSpeed, 0);
}

// A part slammed onto the floor reacts as to a blow: the floor's name, no statistics, so only
// the part's bonus; the push goes away from the floor.
TEST_F(Impact, AFloorHitReactsWithTheFloorsNameAndNoStatistics) {
    Fighter f = fighter(true);
    kn::Object& floor = *engine.find("Floor");
    hit(f, BodyPart::bodyLower, floor, 40);
    EXPECT_FLOAT_EQ(hp(f), 96);
    EXPECT_EQ(record(f).hitsTaken, 1);
    EXPECT_EQ(record(f).lastImpactPart, "Body_Lower");
    EXPECT_FLOAT_EQ(record(f).lastImpactSpeed, 40);
    EXPECT_GT(f.state.impactDir.y, 0.99f);  // the fighter stands over the floor's centre
}

// The striker keeps its fastest strike with a fist or shoe on another fighter, not on the floor.
TEST_F(Impact, TheStrikerKeepsItsFastestStrike) {
    Fighter struck = fighter(true);
    Fighter striker = fighter(false);
    hit(struck, BodyPart::head, *striker.root.findDescendant("Shoe_Left"), 60);
    hit(struck, BodyPart::bodyUpper, *striker.root.findDescendant("Equip_Left"), 45);
    hit(struck, BodyPart::bodyUpper, *striker.root.findDescendant("Body_Upper"), 90);  // not a strike
    EXPECT_FLOAT_EQ(record(striker).maxStrikeSpeed, 60);
    EXPECT_EQ(record(struck).maxStrikeSpeed, 0);
}

}  // namespace
}  // namespace combat_test
