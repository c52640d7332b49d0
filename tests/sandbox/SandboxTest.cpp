// The sandbox as the game loads it, headless with its physics: the player's fighter on the
// keyboard under the follow camera, opponents on the simple AI walking up to it, and the help
// panel behind F2.
#include "content/FighterLayers.h"
#include "content/FighterTemplate.h"
#include "content/HelpPanel.h"
#include "content/SandboxScene.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "game/control/KT_Controller.h"
#include "game/control/KT_FootDust.h"
#include "game/control/KT_Inputs.h"
#include "game/control/KT_Sound.h"
#include "game/fighter/ControllerFlags.h"
#include "game/fighter/KT_Camera.h"
#include "game/fighter/KT_Dependencies.h"
#include "game/fighter/KT_Health.h"
#include "game/fighter/KT_Player.h"
#include "game/fighter/KT_State.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using kn::InputEvent;
using kn::Key;

class Sandbox : public ::testing::Test {
protected:
    kn::Engine engine{7};
    kn::Input& input = kn::Input::of(engine);

    void SetUp() override {
        kn::PhysicsLayers::reset();
        nameFighterLayers();
        engine.loadScene(engine.addScene(sandbox::kName, buildSandbox));
    }
    void TearDown() override { kn::PhysicsLayers::reset(); }

    void step(int steps = 1) {
        for (int i = 0; i < steps; ++i) engine.runFrame(kn::Time::kPhysicsStep);
    }
    void press(Key key) {
        input.push(InputEvent::keyDown(key));
        step();
        input.push(InputEvent::keyUp(key));
        step();
    }
    KT_Dependencies& hubOf(const char* name) { return *engine.find(name)->getComponent<KT_Dependencies>(); }
    static kn::Vec3 pelvis(const KT_Dependencies& hub) { return hub.player->rootPhysics->position(); }
    static float apart(const KT_Dependencies& a, const KT_Dependencies& b) {
        kn::Vec3 d = pelvis(a) - pelvis(b);
        return glm::length(kn::Vec2(d.x, d.z));
    }
};

TEST_F(Sandbox, OnePlayerOnTheKeyboardWithHitPointsSoundAndTheFollowCamera) {
    step();
    const std::vector<kn::Object*> tagged = engine.findAllWithTag("Player");
    ASSERT_EQ(tagged.size(), 1u);
    kn::Object& root = *tagged.front();
    EXPECT_EQ(root.name, sandbox::kPlayerName);
    KT_Dependencies& hub = *root.getComponent<KT_Dependencies>();

    ASSERT_TRUE(hub.inputs);
    EXPECT_EQ(hub.inputs.get(), root.getComponent<KT_Inputs>());
    EXPECT_FALSE(hub.inputs->simpleAI);
    EXPECT_FALSE(root.getComponent<KT_Inputs>()->isMobileMode);
    ASSERT_TRUE(hub.playerCamera);
    EXPECT_EQ(hub.playerCamera->followCamera.get(), kn::Camera::active(engine));
    EXPECT_NE(kn::Camera::active(engine), nullptr);
    ASSERT_TRUE(hub.health);
    EXPECT_TRUE(hub.health->isPlayer);
    EXPECT_EQ(hub.health->maxHealth, 100);
    EXPECT_EQ(hub.state->health.get(), hub.health.get());  // blows take this fighter's own hit points
    ASSERT_TRUE(hub.sound);
    EXPECT_TRUE(hub.sound->soundSource);
    for (const auto* clips : {&hub.sound->jumpSounds, &hub.sound->attackSounds, &hub.sound->knockoutSound,
                              &hub.sound->fleshImpactSounds, &hub.sound->dismemberSounds})
        EXPECT_FALSE(clips->empty());
    EXPECT_EQ(root.getComponentsInChildren<KT_FootDust>().size(), 2u);

    // The keys steer this fighter and no other.
    input.push(InputEvent::keyDown(Key::W));
    step();
    EXPECT_EQ(hub.inputs->key_Inputs.y, 1);
    EXPECT_FALSE(hubOf(sandbox::kOpponentName).inputs->keyForward_Input);
}

TEST_F(Sandbox, OpponentsAreEnemiesOnTheSimpleAI) {
    for (const char* name : {sandbox::kOpponentName, sandbox::kLedgeFighterName}) {
        SCOPED_TRACE(name);
        KT_Dependencies& hub = hubOf(name);
        ASSERT_TRUE(hub.inputs);
        EXPECT_EQ(hub.inputs.get(), hub.object().getComponent<KT_Inputs>());
        EXPECT_TRUE(hub.inputs->simpleAI);
        EXPECT_FALSE(hub.object().getComponent<KT_Inputs>()->isMainMenu);
        EXPECT_FALSE(hub.playerCamera);
        ASSERT_TRUE(hub.health);
        EXPECT_FALSE(hub.health->isPlayer);
        EXPECT_TRUE(hub.sound);
        for (kn::RigidBody* part : hub.object().getComponentsInChildren<kn::RigidBody>())
            EXPECT_EQ(part->object().tag, "Enemy") << part->object().name;
    }
}

// Until it is within its strike distance the opponent heads for the player's head; there it
// stops asking to move and strikes, close enough for its blows to land. The fighter on the
// ledge sees no one within its 5 m and stays put, until the fight comes its way (under the exact
// joint solve a blow may carry the player 6 m, to the foot of the ledge).
TEST_F(Sandbox, TheOpponentWalksUpToThePlayerAndStopsWhereItsBlowsLand) {
    KT_Dependencies& player = hubOf(sandbox::kPlayerName);
    KT_Dependencies& opponent = hubOf(sandbox::kOpponentName);
    KT_Dependencies& ledge = hubOf(sandbox::kLedgeFighterName);
    const KT_Inputs& ai = *opponent.object().getComponent<KT_Inputs>();
    const kn::Vec3 ledgeStart = pelvis(ledge);
    step(5);
    ASSERT_GT(apart(player, opponent), 3);
    EXPECT_EQ(opponent.controller->trackObject.get(), player.health->head.get());
    kn::Vec3 towards = pelvis(player) - pelvis(opponent);
    towards.y = 0;
    EXPECT_GT(glm::dot(opponent.controller->moveDir, glm::normalize(towards)), 0.95f);
    EXPECT_EQ(opponent.inputs->key_Inputs.y, 1);

    // Close in, it stands still to strike whenever it is within reach of the head. The fighter
    // on the ledge stays put until a blow carries the player within its sight.
    bool stoodToStrike = false;
    std::vector<float> distances;
    float ledgeMovedUnseen = 0;
    bool ledgeSawPlayer = false;
    for (int i = 0; i < 1000; ++i) {  // 20 s
        step();
        ledgeSawPlayer = ledgeSawPlayer || glm::distance(pelvis(ledge), player.health->head->transform().position()) <
                                               ledge.controller->headTrackDistance;
        if (!ledgeSawPlayer) ledgeMovedUnseen = std::max(ledgeMovedUnseen, glm::distance(pelvis(ledge), ledgeStart));
        if (i < 150) continue;
        distances.push_back(apart(player, opponent));
        const float toHead = glm::distance(pelvis(opponent), player.health->head->transform().position());
        if (toHead < ai.strikeDistance) {
            stoodToStrike = stoodToStrike || ai.isActionPerforming();
            EXPECT_TRUE(kn::isZero(opponent.controller->moveDir));
            EXPECT_EQ(opponent.inputs->key_Inputs.y, 0);
        }
    }
    EXPECT_TRUE(stoodToStrike);
    // Blows and shoves part the two for moments; most of the time they stand within reach, and
    // some of its blows land where they cost hit points (not every one does: a kick on the
    // pelvis costs none, and a punch charged half a second falls short).
    std::ranges::sort(distances);
    EXPECT_LT(distances[distances.size() / 2], 1.2f);
    EXPECT_LT(player.health->playerHealth, 100);

    EXPECT_LT(ledgeMovedUnseen, 0.1f);
}

TEST_F(Sandbox, TheFollowCameraKeepsItsOffsetFromThePlayer) {
    KT_Dependencies& player = hubOf(sandbox::kPlayerName);
    kn::Camera& camera = *kn::Camera::active(engine);
    // Walked away from the camera for a second, then left to come to rest (a released walk
    // slides on for a few metres) and given a moment more for the camera to catch up.
    step(25);
    input.push(InputEvent::keyDown(Key::W));
    step(50);
    input.push(InputEvent::keyUp(Key::W));
    for (int i = 0; i < 250 && glm::length(player.player->rootPhysics->velocity()) > 0.1f; ++i) step();
    step(25);
    const kn::Vec3 at = pelvis(player);
    ASSERT_GT(glm::distance(kn::Vec2(at.x, at.z), kn::Vec2(sandbox::kPlayerSpot.x, sandbox::kPlayerSpot.z)), 1);
    const kn::Vec3 expected = at + kn::Vec3(sandbox::kCameraStart.x, sandbox::kCameraStart.y, player.playerCamera->offset);
    EXPECT_LT(glm::distance(camera.transform().position(), expected), 0.3f);
}

TEST_F(Sandbox, F2ShowsAndHidesTheControls) {
    step();
    HelpPanel* help = engine.findComponents<HelpPanel>().front();
    EXPECT_FALSE(help->shown());
    press(Key::F2);
    EXPECT_TRUE(help->shown());
    press(Key::F1);  // the developer overlay's key leaves it alone
    EXPECT_TRUE(help->shown());
    press(Key::F2);
    EXPECT_FALSE(help->shown());
}

// The scene's hot keys, pressed on the player's keyboard: M flips the velocity mode, R builds
// the sandbox afresh (the player back on its spot), Escape opens the first scene of the build.
TEST_F(Sandbox, HotKeysFlipTheVelocityModeRestartAndLeave) {
    KT_Controller& controller = *engine.find(sandbox::kPlayerName)->getComponent<KT_Controller>();
    const bool velocityMode = controller.velocityMode;
    press(Key::M);
    EXPECT_NE(controller.velocityMode, velocityMode);

    input.push(InputEvent::keyDown(Key::W));
    step(50);
    input.push(InputEvent::keyUp(Key::W));
    const kn::Object* before = engine.find(sandbox::kPlayerName);
    ASSERT_GT(glm::distance(pelvis(hubOf(sandbox::kPlayerName)), sandbox::kPlayerSpot + kn::Vec3(0, kFighterPelvisHeight, 0)), 1);
    press(Key::R);
    ASSERT_EQ(engine.activeScene().name(), sandbox::kName);
    ASSERT_NE(engine.find(sandbox::kPlayerName), before);
    KT_Dependencies& fresh = hubOf(sandbox::kPlayerName);
    EXPECT_EQ(fresh.object().getComponent<KT_Controller>()->velocityMode, velocityMode);
    EXPECT_LT(glm::distance(pelvis(fresh), sandbox::kPlayerSpot + kn::Vec3(0, kFighterPelvisHeight, 0)), 0.1f);

    engine.addScene("Other", [](kn::Scene& scene) { scene.createObject("Other"); });
    press(Key::Escape);
    EXPECT_EQ(engine.activeScene().buildIndex(), 0);
    EXPECT_EQ(engine.find(sandbox::kPlayerName)->getComponent<KT_Controller>()->velocityMode, velocityMode);
}

// Running feet puff dust where they meet the floor: every puff starts at a sole, on the floor's
// upper side. The player runs away from the opponent, which cannot keep up at a walk.
TEST_F(Sandbox, RunningFeetRaiseDustFromTheFloor) {
    kn::Object& effects = *engine.find("Particle_Container");
    input.push(InputEvent::keyDown(Key::LeftShift));
    input.push(InputEvent::keyDown(Key::W));
    int puffs = 0;
    std::vector<const kn::Object*> seen;
    for (int i = 0; i < 150; ++i) {
        step();
        for (const auto& child : effects.children()) {
            if (child->name != "Foot Dust" || std::ranges::find(seen, child.get()) != seen.end()) continue;
            seen.push_back(child.get());
            ++puffs;
            const float height = child->transform().position().y;
            EXPECT_GT(height, 0.04f);
            EXPECT_LT(height, 0.12f);
        }
    }
    EXPECT_GT(puffs, 4);
}

}  // namespace
