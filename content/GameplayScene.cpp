/*
 * Assembles the match in one pass: ground, containers, marker points, screen, spawner and lastly
 * the managers. The order matters, because later steps store references to what earlier ones made:
 * the screen's labels and panels go to the sliders, the spawner, LevelManager and GameManager, and
 * the last two also receive the spawner. No player fighter is built here; GameManager gets two
 * templates that each make and wire one when called. Player and opponents share the reset point,
 * the reset sound and the particle and audio containers.
 */
#include "content/GameplayScene.h"

#include "content/ArenaSceneStart.h"
#include "content/GameplayScreen.h"
#include "content/HelpPanel.h"
#include "content/MatchCharacters.h"
#include "content/MatchEffects.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/ClipLibrary.h"
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "game/control/KT_Sound.h"
#include "game/control/MobileRig.h"
#include "game/fighter/KT_Dependencies.h"
#include "game/fighter/KT_OutOfBounds.h"
#include "game/fighter/KT_State.h"
#include "game/match/GameManager.h"
#include "game/match/KT_DemoManager.h"
#include "game/match/KT_EnemySpawner.h"
#include "game/match/LevelManager.h"
#include "game/match/SliderManager.h"

namespace {

using kn::Vec3;
using kn::Vec4;

// Collider and mesh take the same size, so a solid block is felt exactly where it is seen. With
// solid false there is only the mesh, and nothing collides with it.
void block(kn::Object& parent, std::string name, Vec3 centre, Vec3 size, Vec4 colour, bool solid) {
    kn::Object& o = parent.createChild(std::move(name));
    o.transform().localPosition = centre;
    if (solid) o.addComponent<kn::BoxCollider>().size = size;
    o.addComponent<kn::MeshRenderer>(kn::primitives::box(size), kn::Material::create(colour, 0.15f));
}

// The mat and a painted border along its open edges (flush with the mat: nothing to trip on).
void buildArena(kn::Scene& scene) {
    using namespace gameplay;
    kn::Object& arena = scene.createObject("Arena");
    // The centre lies half the thickness down, at y = -0.5 for the 1 m slab, which brings the top
    // to y = 0, the level the spawn points and the borders count from.
    block(arena, "Floor", {0, -kArenaSize.y / 2, 0}, kArenaSize, {0.30f, 0.42f, 0.62f, 1}, true);
    const Vec4 border{0.95f, 0.85f, 0.35f, 1};
    // For the 14 m arena half is 6.8, so a 0.4 m strip covers 6.6 to 7.0 and ends on the edge. It
    // comes from x but also places the strips along z, which relies on a square arena.
    const float half = kArenaSize.x / 2 - 0.2f, thin = 0.004f;
    for (float side : {-1.0f, 1.0f}) {
        block(arena, "Border", {side * half, thin / 2, 0}, {0.4f, thin, kArenaSize.z}, border, false);
        block(arena, "Border", {0, thin / 2, side * half}, {kArenaSize.x, thin, 0.4f}, border, false);
    }
    block(arena, "Centre", {0, thin, 0}, {3, thin, 0.08f}, {0.9f, 0.92f, 0.95f, 1}, false);
}

kn::Object& point(kn::Scene& scene, const char* name, Vec3 at) {
    kn::Object& o = scene.createObject(name);
    o.transform().localPosition = at;
    return o;
}

// Sets the clip and starts nothing; playback belongs to the component that is handed the source.
kn::AudioSource& sound(kn::Object& o, const char* clip) {
    auto& source = o.addComponent<kn::AudioSource>();
    source.clip = kn::ClipLibrary::get(clip);
    return source;
}

// Members are filled by position and all have the same type, so the order here must match the
// braces in buildGameplay: two swapped entries would still compile and send objects to the wrong
// group.
struct Containers {
    kn::Object& particles;
    kn::Object& audio;
    kn::Object& collectibles;
    kn::Object& dismembered;
    kn::Object& weapons;
};

// The player's character, wired to this scene as the spawner wires each opponent.
kn::Template playerTemplate(Build build, const Containers& containers, kn::Object& resetPoint, kn::AudioSource& resetSound) {
    // The template is called after buildGameplay's local Containers may be gone, so the lambda
    // must not refer to it. These Refs to the scene objects are copied into the closure by [=],
    // along with build.
    kn::Ref<kn::Object> particles = containers.particles, audio = containers.audio, reset = resetPoint;
    kn::Ref<kn::AudioSource> resetAudio = resetSound;
    return [=](kn::Scene& scene) -> kn::Object& {
        kn::Object& fighter = buildBaseCharacter(scene, build);
        // Dereferenced unchecked: buildBaseCharacter must return an object that itself carries
        // KT_Dependencies. What the hub points to is optional, and a missing component just leaves
        // its wiring out.
        KT_Dependencies& hub = *fighter.getComponent<KT_Dependencies>();
        if (KT_State* state = hub.state.get()) state->particleContainer = particles;
        if (KT_Sound* fighterSound = hub.sound.get()) fighterSound->audioContainer = audio;
        if (KT_OutOfBounds* outOfBounds = hub.outOfBound.get()) {
            outOfBounds->resetPoint = reset;
            outOfBounds->particleContainer = particles;
            outOfBounds->particlePoint = reset;
            outOfBounds->resetAudioSource = resetAudio;
        }
        return fighter;
    };
}

}  // namespace

void buildGameplay(kn::Scene& scene, const GameplayOptions& options) {
    using namespace gameplay;
    startArenaScene(scene, kCameraStart, {0, 0.9f, 0}, 60);
    buildArena(scene);

    const Containers containers{scene.createObject("Particle_Container"), scene.createObject("Audio_Container"),
                                scene.createObject("Collectible_Container"), scene.createObject("Dismember"),
                                scene.createObject("Weapon_Container")};
    containers.dismembered.tag = "Dismember";
    scene.createObject("Stain_Container");
    kn::Object& spawnPos = point(scene, "Spawn_Position", kPlayerSpawn);
    kn::Object& resetPoint = point(scene, "Reset_Point", kResetPoint);
    kn::AudioSource& resetSound = sound(resetPoint, "reset");

    const GameplayScreen screen = buildGameplayScreen(scene);
    // The on-screen controls' rig carries the player's death panel; --mobile fills in its controls.
    scene.createObject("Mobile Rig").addComponent<MobileRig>().DeathUI = screen.deathPanel;
    kn::Object& bars = scene.createObject("Health Bars");
    bars.addComponent<SliderManager>().sliderHealth = screen.playerBar;
    bars.addComponent<SliderManagerEnemy>().sliderHealth = screen.opponentBar;

    kn::Object& spawnerObject = point(scene, "Enemy_Spawner", kOpponentSpawn);
    spawnerObject.tag = "Spawner";
    auto& spawner = spawnerObject.addComponent<KT_EnemySpawner>();
    spawner.enemies = opponentTemplates();
    // The spawner's own object serves as the spawn point, so kOpponentSpawn is applied once, as
    // that object's position.
    spawner.spawnPoint = spawnerObject;
    // Handed over as a function, so no spawn effect exists in the scene until it is called.
    spawner.spawnParticle = buildSpawnEffect;
    spawner.spawnAudioSource = sound(spawnerObject, "spawn");
    spawner.particleContainer = containers.particles;
    spawner.dismemberContainer = containers.dismembered;
    spawner.weaponContainer = containers.weapons;
    spawner.collectibleContainer = containers.collectibles;
    spawner.audioContainer = containers.audio;
    spawner.resetPoint = resetPoint;
    spawner.resetAudioSource = resetSound;
    spawner.scoreReference = screen.score;

    kn::Object& managers = scene.createObject("Game Manager");
    managers.addComponent<KT_DemoManager>();
    auto& level = managers.addComponent<LevelManager>();
    // Both modes build the same scene and differ in this flag alone.
    level.isUnlimited = options.unlimited;
    level.txtWaveCounter = screen.waveLabel;
    level.winCanvas = screen.winPanel;
    level.spawner = spawner;
    level.txtLevel = screen.levelLabel;
    auto& game = managers.addComponent<GameManager>();
    game.spawnPos = spawnPos;
    // Index 0 is Build::Man and index 1 Build::Woman; anything that picks a character by index
    // depends on this order.
    game.players = {playerTemplate(Build::Man, containers, resetPoint, resetSound),
                    playerTemplate(Build::Woman, containers, resetPoint, resetSound)};
    game.enemySpawner = spawner;
    game.rewardButton = screen.rewardButton;
    game.pauseCanvas = screen.pausePanel;
    game.noAdsCanvas = screen.noAdsPanel;
    game.txtGotGold = screen.goldWon;
    game.clips = {kn::ClipLibrary::get("click1"), kn::ClipLibrary::get("click2")};
    game.audioSources = managers.addComponent<kn::AudioSource>();
    buildHelpPanel(scene);
}
