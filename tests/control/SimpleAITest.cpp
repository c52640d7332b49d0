// The simple AI through the real frame loop: its strike timing runs on delayed calls, its
// distances on the fighters' root bodies in the physics world.
#include "TestFighter.h"
#include "engine/physics/BoxCollider.h"
#include "game/weapons/KT_Weapons.h"

#include <gtest/gtest.h>

#include <bit>
#include <memory>

namespace kt::test {
namespace {

using kn::Vec3;

constexpr bool KT_Inputs::*kStrikeFlags[] = {
    &KT_Inputs::keyPunchLeft_Input, &KT_Inputs::keyPunchRight_Input,
    &KT_Inputs::keyKickLeft_Input, &KT_Inputs::keyKickRight_Input};

// The strike flags set now, as bits in the order punch left, punch right, kick left, kick right.
int strikesSet(const KT_Inputs& inputs) {
    int bits = 0;
    for (int i = 0; i < 4; ++i)
        if (inputs.*kStrikeFlags[i]) bits |= 1 << i;
    return bits;
}

TEST(MainMenuAI, HoldsEachStrikeForItsActionTimeAndRestsAsLongAgain) {
    kn::Engine engine(7);
    KT_Inputs& inputs = engine.createObject("Demo Fighter").addComponent<KT_Inputs>();
    inputs.simpleAI = true;
    inputs.isMainMenu = true;

    int actionsSeen[4] = {};
    for (int draw = 0; draw < 24; ++draw) {
        SCOPED_TRACE(draw);
        engine.runFrame(kFrame);  // draws the next action
        ASSERT_TRUE(inputs.isActionPerforming());
        int strike = strikesSet(inputs);
        ASSERT_TRUE(strike == 1 || strike == 2 || strike == 4 || strike == 8) << strike;
        actionsSeen[std::countr_zero(unsigned(strike))]++;
        float actionTime = inputs.currentActionTime();
        EXPECT_GE(actionTime, 0.5f);
        EXPECT_LE(actionTime, 1.5f);
        double drawn = engine.time().time();

        while (strikesSet(inputs) != 0) engine.runFrame(kFrame);
        double released = engine.time().time();
        EXPECT_GE(released - drawn, actionTime - 1e-4);
        EXPECT_LT(released - drawn, actionTime + kFrame + 1e-4);
        EXPECT_TRUE(inputs.isActionPerforming());  // the rest after the strike

        while (inputs.isActionPerforming()) engine.runFrame(kFrame);
        double rested = engine.time().time();
        EXPECT_GE(rested - drawn, 2 * actionTime - 1e-4);
        EXPECT_LT(rested - drawn, 2 * actionTime + 2 * kFrame + 1e-4);
    }
    for (int seen : actionsSeen) EXPECT_GT(seen, 0);
}

// An AI fighter at the origin facing +z (unless turned) and its opponent, whose head it tracks.
struct Arena {
    std::unique_ptr<kn::Engine> engine = std::make_unique<kn::Engine>(3);
    TestFighter ai;
    TestFighter opponent;

    explicit Arena(kn::Quat facing = kn::kIdentity, bool floorEverywhere = true) {
        if (floorEverywhere) spawnFloor(*engine);
        ai = spawnTestFighter(*engine, "AI", {0, 1, 0}, facing);
        opponent = spawnTestFighter(*engine, "Opponent", {0, 1, 20});
        ai.inputs->simpleAI = true;
        ai.controller->trackObject = &opponent.head();
        engine->runFrame(kFrame);  // the fighters' first frame, with nothing to track in range
        ai.controller->moveDir = Vec3(0.6f, 0, 0.8f);  // left over from earlier frames
        ai.inputs->key_Inputs.y = 0.5f;
    }
    // The tracked head `distance` m straight ahead of the AI's root part.
    void placeTarget(float distance) { placeTargetAt(Vec3(0, 0, distance)); }
    void placeTargetAt(Vec3 offset) { opponent.head().transform().setPosition(rootPosition() + offset); }
    Vec3 rootPosition() const { return ai.player->rootPhysics->position(); }
    void frame() { engine->runFrame(kFrame); }
};

TEST(ArenaAI, AttacksWithinThreeMetresAndApproachesWithinTheTrackingRange) {
    struct Case {
        float distance;
        bool attacks;
        bool approaches;
    };
    const Case cases[] = {
        {1.0f, true, false},  {2.99f, true, false}, {3.0f, false, false}, {3.01f, false, true},
        {4.5f, false, true},  {4.99f, false, true}, {5.0f, false, false}, {8.0f, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        Arena arena;
        arena.placeTarget(c.distance);
        arena.frame();
        EXPECT_EQ(arena.ai.inputs->isActionPerforming(), c.attacks);
        EXPECT_EQ(strikesSet(*arena.ai.inputs) != 0, c.attacks);
        EXPECT_EQ(arena.ai.controller->moveDir, c.approaches ? Vec3(0, 0, 1) : Vec3(0));
        EXPECT_EQ(arena.ai.inputs->key_Inputs.y, c.approaches ? 1.0f : 0.0f);
        EXPECT_EQ(arena.ai.inputs->key_Inputs.x, 0.0f);
    }
}

// Whichever way it faces, it walks straight at the tracked head, flattened onto the ground: walking
// where it faces, two of them circle each other out of reach.
TEST(ArenaAI, WalksStraightAtItsTargetFlattenedOntoTheGround) {
    struct Case {
        const char* name;
        kn::Quat facing;
        Vec3 head;  // relative to the AI's root part
        Vec3 moveDir;
    };
    const Case cases[] = {
        {"turned right, the head ahead", kn::E(30, 90, 0), {0, 0, 4}, {0, 0, 1}},
        {"facing ahead, the head off to the right and above", kn::kIdentity, {2.4f, 1.2f, 3.2f}, {0.6f, 0, 0.8f}},
        {"turned left, the head behind and below", kn::E(-45, -90, 0), {0, -0.5f, -4}, {0, 0, -1}},
        {"the head straight overhead", kn::kIdentity, {0, 4, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Arena arena(c.facing);
        arena.placeTargetAt(c.head);
        arena.frame();
        EXPECT_NEAR(glm::distance(arena.ai.controller->moveDir, c.moveDir), 0, 1e-5f);
        EXPECT_EQ(arena.ai.inputs->key_Inputs.y, 1.0f);
    }
}

TEST(ArenaAI, StandsStillBesideAFallenOpponent) {
    struct Case {
        const char* name;
        bool dead, knockedOut;
    };
    for (Case c : {Case{"dead", true, false}, Case{"knocked out", false, true}}) {
        SCOPED_TRACE(c.name);
        Arena arena;
        arena.opponent.state->isAlive = !c.dead;
        arena.opponent.state->isKnockedOut = c.knockedOut;
        arena.placeTarget(2);
        arena.frame();
        EXPECT_FALSE(arena.ai.inputs->isActionPerforming());
        EXPECT_EQ(arena.ai.controller->moveDir, Vec3(0));
        EXPECT_EQ(arena.ai.inputs->key_Inputs.y, 0.0f);
    }
}

TEST(ArenaAI, DecidesNothingWhileDownOrWithoutATarget) {
    struct Case {
        const char* name;
        bool dead, knockedOut, target;
    };
    const Case cases[] = {{"dead", true, false, true}, {"knocked out", false, true, true}, {"no target", false, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Arena arena;
        arena.ai.state->isAlive = !c.dead;
        arena.ai.state->isKnockedOut = c.knockedOut;
        if (!c.target) arena.ai.controller->trackObject.reset();
        arena.placeTarget(2);
        arena.frame();
        EXPECT_FALSE(arena.ai.inputs->isActionPerforming());
        EXPECT_EQ(arena.ai.controller->moveDir, Vec3(0.6f, 0, 0.8f));
        EXPECT_EQ(arena.ai.inputs->key_Inputs.y, 0.5f);
    }
}

TEST(ArenaAI, AStrikeRunsItsCourseAfterTheFighterGoesDown) {
    Arena arena;
    arena.placeTarget(2);
    arena.frame();
    int strike = strikesSet(*arena.ai.inputs);
    ASSERT_NE(strike, 0);
    arena.ai.state->isKnockedOut = true;
    arena.frame();
    EXPECT_EQ(strikesSet(*arena.ai.inputs), strike);  // still charging
    for (int i = 0; i < 100; ++i) arena.frame();     // 1.67 s: past the longest hold
    EXPECT_EQ(strikesSet(*arena.ai.inputs), 0);
}

// The arena's edge 0.5 m ahead of an AI standing at the origin facing +z: a floor block ending
// at z = 0.5, and optionally a lower floor beyond it, `drop` m down.
struct EdgeArena : Arena {
    static constexpr float kEdge = 0.5f;
    explicit EdgeArena(float drop = 0) : Arena(kn::kIdentity, false) {
        block({0, -0.5f, kEdge - 10}, {20, 1, 20});
        if (drop > 0) block({0, -drop - 0.5f, kEdge + 10}, {20, 1, 20});
    }
    void block(Vec3 centre, Vec3 size) {
        kn::Object& o = engine->createObject("Floor");
        o.transform().setPosition(centre);
        o.addComponent<kn::BoxCollider>().size = size;
    }
    // The AI's pelvis going at velocity, with no physics step to change that before it looks.
    void going(Vec3 velocity) {
        kn::RigidBody& root = *ai.player->rootPhysics;
        root.setKinematic(false);
        root.setVelocity(velocity);
        engine->time().setTimeScale(0);
    }
};

// It walks up to its target only where the floor goes on: not over the arena's edge after it,
// though down from a ledge with a floor below.
TEST(ArenaAI, WaitsAtTheArenasEdgeRatherThanFollowItsTargetOverIt) {
    struct Case {
        const char* name;
        float drop;  // m down to a floor beyond the edge; 0: none
        Vec3 head;   // relative to the AI's root part
        Vec3 moveDir;
    };
    const Case cases[] = {
        {"the target beyond the edge", 0, {0, 0, 4}, {0, 0, 0}},
        {"the target beyond the edge, above a floor 2.5 m down", 2.5f, {0, -2.5f, 4}, {0, 0, 1}},
        {"the target along the edge", 0, {-4, 0, 0}, {-1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EdgeArena arena(c.drop);
        arena.placeTargetAt(c.head);
        arena.frame();
        EXPECT_NEAR(glm::distance(arena.ai.controller->moveDir, c.moveDir), 0, 1e-5f);
        EXPECT_EQ(arena.ai.inputs->key_Inputs.y, kn::isZero(c.moveDir) ? 0.0f : 1.0f);
    }
}

// Going towards the edge faster than it could stop short of it (3 m/s slides 1.5 m), it lets go
// of a kick it charges, which would stop its walk, strikes nothing new and walks back; going
// along the edge it fights on.
TEST(ArenaAI, GoingTowardsTheEdgeItLetsGoOfItsKickAndWalksBack) {
    struct Case {
        const char* name;
        Vec3 velocity;
        bool backs;
    };
    const Case cases[] = {
        {"towards the edge", {0, 0, 3}, true},
        {"towards it, slanting", {-1.5f, 0, 2.6f}, true},
        {"along the edge", {3, 0, 0}, false},
        {"away from it", {0, 0, -3}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EdgeArena arena;
        arena.placeTargetAt({-2, 0, 0});  // within striking distance
        arena.ai.inputs->keyKickRight_Input = true;
        arena.going(c.velocity);
        arena.frame();
        EXPECT_EQ(arena.ai.inputs->keyKickRight_Input, !c.backs);
        EXPECT_EQ(arena.ai.inputs->isActionPerforming(), !c.backs);  // a new strike drawn
        const Vec3 back = -glm::normalize(c.velocity);
        EXPECT_NEAR(glm::distance(arena.ai.controller->moveDir, c.backs ? back : Vec3(0)), 0, 1e-5f);
    }
}

TEST(ArenaAI, SearchesForAWeaponWithAnEmptyHand) {
    struct Case {
        const char* name;
        bool handles, left, right;
        bool pulsesLeft, pulsesRight;
    };
    const Case cases[] = {
        {"both hands empty", true, false, false, true, false},
        {"left hand armed", true, true, false, false, true},
        {"right hand armed", true, false, true, true, false},
        {"both hands armed", true, true, true, false, false},
        {"no weapon handling", false, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Arena arena;
        KT_Weapons* weapons = nullptr;
        if (c.handles) {
            weapons = &arena.ai.root->addComponent<KT_Weapons>();
            weapons->weaponAssignedLeft = c.left;
            weapons->weaponAssignedRight = c.right;
            arena.ai.hub->weapons = weapons;
        }
        arena.placeTarget(10);
        arena.frame();
        const bool searching = weapons && weapons->simpleAIWeaponCheck;
        EXPECT_EQ(searching, c.pulsesLeft || c.pulsesRight);  // a search is under way

        // One second: a search every 0.1..0.3 s, each pulsing one equip key for about a frame.
        int leftPulses = 0, rightPulses = 0, framesHeld = 0;
        bool wasLeft = false, wasRight = false;
        for (int i = 0; i < 60; ++i) {
            arena.frame();
            bool isLeft = arena.ai.inputs->keyEquipLeft_Input, isRight = arena.ai.inputs->keyEquipRight_Input;
            leftPulses += isLeft && !wasLeft;
            rightPulses += isRight && !wasRight;
            framesHeld += isLeft || isRight;
            wasLeft = isLeft;
            wasRight = isRight;
        }
        EXPECT_EQ(leftPulses >= 3, c.pulsesLeft) << leftPulses;
        EXPECT_EQ(rightPulses >= 3, c.pulsesRight) << rightPulses;
        EXPECT_EQ(leftPulses == 0, !c.pulsesLeft);
        EXPECT_EQ(rightPulses == 0, !c.pulsesRight);
        EXPECT_LE(framesHeld, 2 * (leftPulses + rightPulses));
    }
}

}  // namespace
}  // namespace kt::test
