// The pieces of a match on the real templates: the opponents' level bonuses and looks, the
// health bars, pick-ups and the score, fall-out recovery and slow motion.
#include "MatchWorld.h"

#include "content/MatchCharacters.h"
#include "content/MatchEffects.h"
#include "engine/audio/AudioSource.h"
#include "engine/input/Input.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Slider.h"
#include "game/control/KT_Collectible.h"
#include "game/control/KT_Inputs.h"
#include "game/fighter/KT_Camera.h"
#include "game/fighter/KT_OutOfBounds.h"
#include "game/fighter/KT_Player.h"
#include "game/fighter/KT_SlowMotion.h"
#include "game/match/CharacterStats.h"
#include "game/match/EnemyRandomizer.h"
#include "game/match/EnemyStatsRandomizer.h"
#include "game/match/KT_EnemySpawner.h"
#include "game/match/SliderManager.h"
#include "game/match/VQPauseGame.h"

#include <map>

namespace {

using match_test::MatchWorld;
using kn::Vec3;

// A fifth of the level with the remainder dropped, held at 25: level 9 gives 1, level 124 gives
// 24, and level 130, whose fifth is 26, gives 25.
TEST(LevelBonus, AFifthOfTheLevelUpTo25) {
    struct Case {
        int level;
        float bonus;
    };
    // The levels stand on either side of a step (4 and 5, 9 and 10, 124 and 125), so rounding to
    // the nearest whole number would fail at 4, 9 and 124. Only 130 tests the ceiling.
    const Case cases[] = {{1, 0}, {4, 0}, {5, 1}, {9, 1}, {10, 2}, {124, 24}, {125, 25}, {130, 25}};
    for (auto [level, bonus] : cases) {
        SCOPED_TRACE(level);
        EXPECT_EQ(EnemyStatsRandomizer::levelBonus(level), bonus);
    }
}

// Opponents spawned on their own, in a scene of nothing else, at the stored level.
class Opponents : public MatchWorld {
protected:
    // Runs no frame, unlike start(), so a test can spawn an opponent first and then play the frame
    // that applies its statistics.
    void startEmpty(std::uint64_t seed = 11) {
        engine = std::make_unique<kn::Engine>(seed);
        engine->loadScene(engine->addScene("Empty", [](kn::Scene&) {}));
    }
    // The builder holds the kind by reference, which is enough because the object is built and
    // returned before this call ends.
    kn::Object& spawn(const OpponentKind& kind) {
        return engine->spawn([&kind](kn::Scene& s) -> kn::Object& { return buildOpponent(s, kind); }, Vec3(0),
                             kn::kIdentity);
    }
};

TEST_F(Opponents, StrengthenWithTheLevelOnTopOfTheirTemplate) {
    struct Case {
        int level;
        float bonus;
    };
    for (Case c : {Case{1, 0}, Case{10, 2}, Case{130, 25}}) {
        SCOPED_TRACE(c.level);
        // The level goes into the store while the old engine is still there, and the opponents of
        // the new engine must find it.
        store().SetCurrentLevel(c.level);
        startEmpty();
        std::map<int, int> hpSeen;
        // The index modulo 3 takes the kinds in turn, ten opponents of each at every level.
        for (int i = 0; i < 30; ++i) {
            const OpponentKind& kind = kOpponentKinds[i % 3];
            kn::Object& o = spawn(kind);
            engine->runFrame(match_test::kFrame);  // the statistics apply before the first frame
            const CharacterStats& stats = *o.getComponent<CharacterStats>();
            // What is left after taking off the template's value and the level bonus is the random
            // share. At level 10 the bonus is 2, so the punch must lie between the template's
            // value plus 7 and the template's value plus 17.
            const float punch = stats.punchDamage - kind.punchDamage - c.bonus;
            const float kick = stats.kickDamage - kind.kickDamage - c.bonus;
            const float hp = stats.addMaxHp - kind.addMaxHp - c.bonus;
            const float resistance = stats.addResistance - kind.addResistance - c.bonus;
            EXPECT_TRUE(punch >= 5 && punch <= 15) << punch;
            EXPECT_TRUE(kick >= 5 && kick <= 15) << kick;
            EXPECT_TRUE(hp >= 0 && hp <= 49) << hp;
            EXPECT_TRUE(resistance >= 0 && resistance <= 19) << resistance;
            // The hit-point bonus reaches the fighter's hit points and their ceiling.
            const KT_Health& health = *o.getComponent<KT_Health>();
            // addMaxHp already holds the template's addition, the level bonus and the draw, so it
            // is added once to the kind's own hit points.
            EXPECT_FLOAT_EQ(health.playerHealth, kind.hitPoints + stats.addMaxHp);
            EXPECT_FLOAT_EQ(health.maxHealth, health.playerHealth);
            ++hpSeen[int(hp)];
            engine->destroy(o);
        }
        // Thirty even draws from the 50 whole numbers 0 to 49 would give about 23 different ones,
        // so more than 10 leaves ample room for chance.
        EXPECT_GT(hpSeen.size(), 10u) << "drawn, not fixed";
    }
}

// Looks are random, so each single opponent is checked against the rules that must hold for it,
// and the shares of beards, helmets and pads are checked only over all the draws.
TEST_F(Opponents, LooksAreDrawnFromThePalettes) {
    startEmpty(5);
    int noBeard = 0, men = 0, padded = 0, helmets = 0;
    std::map<const kn::Material*, int> gloves;
    constexpr int kDraws = 240;
    for (int i = 0; i < kDraws; ++i) {
        const OpponentKind& kind = kOpponentKinds[i % 3];
        kn::Object& o = spawn(kind);
        engine->runFrame(match_test::kFrame);
        const EnemyRandomizer& draw = *o.getComponent<EnemyRandomizer>();
        const bool helmet = draw.helmetGo->activeSelf();
        int hair = 0, beards = 0;
        // activeSelf() counts as 0 or 1, so the sums say how many styles and beards are switched
        // on at once.
        for (const auto& style : draw.hairCollection) hair += style->activeSelf();
        for (const auto& beard : draw.facialHair) beards += beard->activeSelf();
        helmets += helmet;
        if (draw.isMale) {
            ++men;
            EXPECT_EQ(hair, helmet ? 0 : 1) << "a man under a helmet shows no hair";
            EXPECT_LE(beards, 1);
            noBeard += beards == 0;
        } else {
            EXPECT_EQ(hair, 1) << "a woman shows one hair style, helmet or not";
            EXPECT_EQ(beards, 0);
        }
        // Skin everywhere the same; the elbows padded or in the skin's colour.
        const kn::Material* skin = draw.skinColorMesh.front()->material.get();
        // Materials are compared by address: the meshes must share one material object, and a copy
        // of the same colour would not pass.
        for (const auto& r : draw.skinColorMesh) EXPECT_EQ(r->material.get(), skin);
        const kn::Material* elbow = draw.elbowMode.front()->material.get();
        EXPECT_TRUE(elbow == draw.elbowMaterial.front().get() || elbow == skin);
        // Counts the padded elbows only; the check above has already ruled out anything but the
        // pad material or the skin.
        padded += elbow == draw.elbowMaterial.front().get();
        // Keyed by address as well, so the size of the map is the number of different glove
        // materials seen.
        ++gloves[draw.gloveMesh.front()->material.get()];
        engine->destroy(o);
    }
    // Three beards and none: one man in four goes without. Half wear helmets, half pads.
    EXPECT_NEAR(double(noBeard) / men, 0.25, 0.1);
    // For an even chance over 240 draws the standard deviation is about 0.03, so a margin of 0.1
    // is some three of them.
    EXPECT_NEAR(double(helmets) / kDraws, 0.5, 0.1);
    EXPECT_NEAR(double(padded) / kDraws, 0.5, 0.1);
    EXPECT_GE(gloves.size(), 10u) << "the whole clothing palette is drawn from";
}

TEST_F(MatchWorld, TheBarsShowTheHitPointsOfThePlayerAndTheNewestOpponent) {
    start();
    kn::Slider& playerBar = *SliderManager::GetInstance()->sliderHealth;
    kn::Slider& opponentBar = *SliderManagerEnemy::GetInstance()->sliderHealth;
    EXPECT_EQ(playerBar.maxValue, 100);
    EXPECT_EQ(playerBar.value(), 100);
    // A blow on the player lowers its bar; one on the opponent lowers the opponent's.
    KT_Dependencies& opponent = *opponents().front();
    // Read before the blows, as the cap for the comparison further down.
    const float opponentMax = opponentBar.maxValue;
    EXPECT_EQ(opponentMax, 25) << "the template's hit points, before the level's bonus";
    for (KT_Dependencies* struck : {&player(), &opponent}) {
        // The struck part and the direction of the blow are put into the state before the call,
        // because the arguments of Damaged carry neither.
        struck->state->impactedPart = struck->player->headPhysics;
        struck->state->impactDir = kn::kForward;
        struck->state->Damaged("Equip_Left", nullptr);
    }
    EXPECT_FLOAT_EQ(playerBar.value(), player().health->playerHealth);
    EXPECT_LT(playerBar.value(), 100);
    // The bar's maximum stays at the template's 25 while the fighter's hit points include the
    // bonuses. An opponent left with 40 still shows a full bar of 25, and the bar follows the hit
    // points only below that, hence the minimum.
    EXPECT_FLOAT_EQ(opponentBar.value(), std::min(opponentMax, opponent.health->playerHealth));
    // A heal refreshes the player's bar, up to its ceiling.
    player().health->RefreshHp(1000);
    // Far more than is missing is healed, so the result shows the ceiling and not the amount.
    EXPECT_EQ(playerBar.value(), 100);
}

TEST_F(MatchWorld, TheEnemyBarWaitsForItsFirstOpponentAndTheStatsRaiseThePlayersHitPoints) {
    engine = std::make_unique<kn::Engine>(1);
    engine->loadScene(engine->addScene("Empty", [](kn::Scene&) {}));
    auto& bar = engine->createObject("Bar").addComponent<SliderManagerEnemy>();
    auto& slider = engine->createObject("Slider").addComponent<kn::Slider>();
    // 7 of 10 is neither empty nor full, so a refresh that wrote either end would be noticed.
    slider.maxValue = 10;
    slider.setValue(7);
    bar.sliderHealth = slider;
    bar.UpdateHealth();
    EXPECT_EQ(slider.value(), 7) << "no opponent yet: nothing changes";

    // The player's statistics with 20 more hit points on 100.
    kn::Object& fighter = engine->spawn(
        [](kn::Scene& s) -> kn::Object& {
            // The addition is set inside the builder, so it is in place before the first frame
            // applies the statistics.
            kn::Object& f = buildBaseCharacter(s, Build::Man);
            f.getComponent<CharacterStats>()->addMaxHp = 20;
            return f;
        },
        Vec3(0), kn::kIdentity);
    engine->runFrame(match_test::kFrame);
    const KT_Health& health = *fighter.getComponent<KT_Health>();
    // Exactly 100 + 20: unlike an opponent, this fighter gets no random share.
    EXPECT_EQ(health.playerHealth, 120);
    EXPECT_EQ(health.maxHealth, 120);
}

TEST_F(MatchWorld, APickUpFliesToTheLivingPlayerAndCreditsAndHeals) {
    start();
    kn::Object& chest = player().player->bodyUpperPhysics->object();
    // The offset is taken from where the chest is at the moment of the drop. The target is set by
    // hand here, since the pick-up is spawned directly and not dropped by an opponent.
    auto drop = [&](Vec3 offset) -> KT_Collectible& {
        kn::Object& o = engine->spawn(buildPickUp, chest.transform().position() + offset, kn::kIdentity);
        auto& pickUp = *o.getComponent<KT_Collectible>();
        pickUp.player = chest;
        return pickUp;
    };
    // Beyond 3 m it stays put.
    KT_Collectible& far = drop({3.2f, 0, 0});
    // Compared exactly below: a pick-up out of range must not move at all. The extra 0.2 m leaves
    // room for the chest, which is a moving body.
    const Vec3 farAt = far.transform().position();
    frames(10);
    EXPECT_EQ(far.transform().position(), farAt);
    EXPECT_EQ(far.transform().localScale, Vec3(0.67f));

    // Within 3 m it flies at 10 m/s: 1/6 m a frame, collected within 0.3 m.
    KT_Collectible& near = drop({2.5f, 0, 0});
    // The plain reference must not be used once the pick-up is destroyed; this one turns false
    // then, which is how the collection is noticed.
    kn::Ref<KT_Collectible> flying = near;
    const float before = glm::distance(near.transform().position(), chest.transform().position());
    frames(1);
    // The distance shrinks by 10/60, about 0.167 m, in one frame. The margin of 0.02 m allows for
    // the chest moving as well.
    EXPECT_NEAR(before - glm::distance(near.transform().position(), chest.transform().position()), 10 * match_test::kFrame,
                0.02f);
    const int scoreBefore = score().score;
    // From 2.5 m to 0.3 m are 2.2 m, about 14 frames at 0.167 m each. One has been played, so 20
    // more are enough.
    frames(20);
    EXPECT_FALSE(flying) << "collected and gone";
    const int credit = score().score - scoreBefore;
    EXPECT_GE(credit, 10);
    EXPECT_LE(credit, 25);
    EXPECT_EQ(score().scoreText->text, std::to_string(score().score));

    // About half of the pick-ups heal 20.
    int heals = 0;
    constexpr int kPickUps = 120;
    for (int i = 0; i < kPickUps; ++i) {
        player().health->playerHealth = 50;
        // 0.1 m is already within the collecting distance, so a single frame settles each pick-up.
        // Starting from 50 hit points, a heal shows as exactly 70.
        drop({0.1f, 0, 0});
        frames(1);
        if (player().health->playerHealth == 70) ++heals;
    }
    // 51/101 is about 0.505. Over 120 pick-ups the standard deviation is about 0.046, so the
    // margin is a little over two and a half of them.
    EXPECT_NEAR(double(heals) / kPickUps, 51.0 / 101, 0.12);

    // Nothing while the player is dead.
    player().state->isAlive = false;
    // 1 m is well within range, so only the player's death can keep it still.
    KT_Collectible& idle = drop({1, 0, 0});
    const Vec3 idleAt = idle.transform().position();
    frames(5);
    EXPECT_EQ(idle.transform().position(), idleAt);
}

TEST_F(MatchWorld, ADefeatedOpponentDropsOnePickUp) {
    // With three waves the first defeat is not the win, and the match goes on.
    store().SetCurrentWave(3);
    start();
    KT_Dependencies& first = *opponents().front();
    defeatNewest();
    frames(2);
    kn::Object* container = engine->find("Collectible_Container");
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(container->children().size(), 1u);
    KT_Collectible& pickUp = *container->children().front()->getComponent<KT_Collectible>();
    EXPECT_EQ(pickUp.player.get(), &player().player->bodyUpperPhysics->object());
    EXPECT_EQ(pickUp.score.get(), &score());
    frames(10);
    // At most one, not exactly one: the pick-up may have reached the player and gone during these
    // frames, but a second must not appear.
    EXPECT_LE(container->children().size(), 1u) << "one pick-up an opponent's life";
    (void)first;
}

TEST_F(MatchWorld, AFighterFallenOffTheArenaComesBackAtTheResetPoint) {
    start();
    KT_Dependencies& hub = player();
    kn::RigidBody& pelvis = *hub.player->rootPhysics;
    // The parent of the pelvis holds the body's parts, so moving it shifts the whole fighter
    // without pulling its joints apart.
    kn::Object& parts = *pelvis.object().parent();
    kn::Camera& camera = *hub.playerCamera->followCamera;
    kn::AudioSource& resetSound = *hub.outOfBound->resetAudioSource;
    const std::size_t effectsBefore = engine->find("Particle_Container")->children().size();
    // The pelvis position is subtracted so that the pelvis itself ends at (9, -22, 0), wherever
    // the parent stands.
    parts.transform().translate(Vec3(9, -22, 0) - pelvis.position());  // off the edge, far down
    // Measured after the drop, while the camera is still up at the arena. The reset must therefore
    // shift the camera by as much as the body to keep this offset.
    const Vec3 offset = camera.transform().position() - pelvis.position();
    frames(1);  // the step that finds it fallen moves it; the end of the frame lets it go
    EXPECT_NEAR(glm::distance(pelvis.position(), gameplay::kResetPoint), 0, 0.1f);
    EXPECT_LT(glm::length(pelvis.velocity()), 0.5f) << "let go at rest";
    EXPECT_NEAR(glm::distance(camera.transform().position() - pelvis.position(), offset), 0, 0.5f)
        << "the camera keeps its offset";
    EXPECT_TRUE(resetSound.isPlaying());
    EXPECT_EQ(engine->find("Particle_Container")->children().size(), effectsBefore + 1);
    // A body left kinematic would hang at the reset point instead of falling back to the arena.
    for (kn::RigidBody* body : parts.getComponentsInChildren<kn::RigidBody>()) EXPECT_FALSE(body->isKinematic);
    // It lands on the arena (where the opponent takes it on again) and stays on it.
    seconds(3);
    const Vec3 at = pelvis.position();
    EXPECT_GT(at.y, 0.3f);
    // The larger of the two distances from the centre is held against half the arena's width, so
    // neither axis may be over the edge.
    EXPECT_LT(std::max(std::abs(at.x), std::abs(at.z)), gameplay::kArenaSize.x / 2);
}

TEST_F(MatchWorld, ResetPosTwiceInAFrameResetsOnce) {
    start();
    KT_OutOfBounds& outOfBounds = *player().outOfBound;
    kn::Object& particles = *engine->find("Particle_Container");
    const std::size_t effectsBefore = particles.children().size();
    // No frame runs between the two calls, so the second meets a reset still under way; one new
    // effect shows that it did nothing more.
    outOfBounds.ResetPos();
    outOfBounds.ResetPos();
    frames(1);
    EXPECT_EQ(particles.children().size(), effectsBefore + 1);
    EXPECT_NEAR(glm::distance(player().player->rootPhysics->position(), gameplay::kResetPoint), 0, 0.1f);
}

TEST_F(MatchWorld, ADeadOpponentThatFallsOutIsSwitchedOffAndADeadPlayerIsLeft) {
    store().SetCurrentWave(3);
    start();
    // Taken before the defeat, because opponents() lists only the living by default and would give
    // the successor afterwards.
    KT_Dependencies& opponent = *opponents().front();
    defeatNewest();
    kn::RigidBody& pelvis = *opponent.player->rootPhysics;
    pelvis.object().parent()->transform().translate(Vec3(0, -25, 0));
    frames(2);
    EXPECT_FALSE(opponent.object().activeSelf());

    KT_Dependencies& hub = player();
    // The flag is cleared directly, leaving the hit points as they are; the fall-out check must go
    // by the flag.
    hub.state->isAlive = false;
    kn::RigidBody& playerPelvis = *hub.player->rootPhysics;
    playerPelvis.object().parent()->transform().translate(Vec3(0, -25, 0));
    frames(2);
    EXPECT_TRUE(hub.object().activeSelf());
    // A reset would have brought the pelvis back up to the reset point, so its depth proves that
    // none took place.
    EXPECT_LT(playerPelvis.position().y, -20) << "a dead player stays where it fell";
}

TEST_F(MatchWorld, SlowMotionOnTheToggleAndWhenIdle) {
    start();
    KT_Dependencies& hub = player();
    KT_SlowMotion& slow = *hub.object().getComponent<KT_SlowMotion>();
    kn::Camera& camera = *hub.playerCamera->followCamera;
    kn::Time& time = engine->time();
    kn::Input& input = kn::Input::of(*engine);
    // The release is only queued here and is read by the next frame the caller plays, so a frame
    // must pass before N is pressed again.
    auto pressN = [&] {
        input.push(kn::InputEvent::keyDown(kn::Key::N));
        frames(1);
        input.push(kn::InputEvent::keyUp(kn::Key::N));
    };
    // Toggle mode: N at normal speed gives 0.3, again 1; the view narrows and widens to match.
    EXPECT_FALSE(slow.noInputMotion);
    pressN();
    EXPECT_FLOAT_EQ(time.timeScale(), 0.3f);
    // These are frames of 1/60 s: 480 of them at a scale of 0.3 make 2.4 s of game time, against 3
    // s at full speed for the way back.
    seconds(8);
    EXPECT_NEAR(camera.fieldOfView, 40, 0.5f);
    pressN();
    EXPECT_EQ(time.timeScale(), 1);
    seconds(3);
    EXPECT_NEAR(camera.fieldOfView, 60, 0.5f);

    // Paused, N does not set the game running again.
    VQPauseGame::Pause();
    pressN();
    // The toggle sets any scale other than normal back to 1, or so a pause would end here; the
    // scale must stay 0.
    EXPECT_EQ(time.timeScale(), 0);
    VQPauseGame::Continue();

    // Automatic mode: idle is slow, any movement or strike is normal speed at once.
    slow.noInputMotion = true;
    frames(1);
    EXPECT_FLOAT_EQ(time.timeScale(), 0.3f);
    input.push(kn::InputEvent::keyDown(kn::Key::W));
    frames(1);
    EXPECT_EQ(time.timeScale(), 1);
    input.push(kn::InputEvent::keyUp(kn::Key::W));
    // The release is read in the first of these frames, after which no input is left and the mode
    // slows down again.
    frames(3);
    EXPECT_FLOAT_EQ(time.timeScale(), 0.3f);
    input.push(kn::InputEvent::keyDown(kn::Key::Q));
    frames(1);
    EXPECT_EQ(time.timeScale(), 1);
    // Not even the automatic mode unpauses.
    VQPauseGame::Pause();
    // Q has not been released, so the pause must win even with a strike key still held.
    frames(3);
    EXPECT_EQ(time.timeScale(), 0);
}

}  // namespace
