/*
 * Builds short-lived particle bursts and the coin that opponents drop. The three effects are one
 * burst with different colour, count, radius and lifetime, and each schedules its own destruction
 * when built, so callers need not remove it. The pick-up carries the builder of its collected
 * effect.
 */
#include "content/MatchEffects.h"

#include "content/SoundSourceTemplate.h"
#include "engine/audio/ClipLibrary.h"
#include "engine/core/Engine.h"
#include "engine/core/Spin.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Primitives.h"
#include "game/control/KT_Collectible.h"

namespace {

// A ring of motes rising from the floor round a point, for lifetime seconds.
kn::Object& buildRising(kn::Scene& scene, const char* name, kn::Vec4 colour, int motes, float radius, float lifetime) {
    kn::Object& effect = scene.createObject(name);
    auto& rise = effect.addComponent<kn::ParticleSystem>();
    rise.duration = 0.1f;
    rise.startLifetime = {0.5f * lifetime, lifetime};
    rise.startSpeed = {0.5f, 2.5f};
    rise.startSize = {0.06f, 0.14f};
    rise.startColor = colour;
    rise.gravityModifier = -0.3f;  // drifting up
    // The cap equals the burst's count, so the whole burst fits.
    rise.maxParticles = motes;
    rise.bursts = {{0, motes}};
    rise.shape = kn::ParticleSystem::Shape::Sphere;
    rise.shapeRadius = radius;
    rise.sizeAtDeath = 0.2f;
    // Same colour with zero alpha: motes fade out without changing hue.
    rise.colorAtDeath = {colour.r, colour.g, colour.b, 0};
    // Waits for the emission time plus the longest mote life. The spawn effect, with a lifetime of
    // 1.2, goes after 0.1 + 1.2 = 1.3 s.
    scene.engine().destroy(effect, rise.duration + lifetime);
    return effect;
}

}  // namespace

kn::Object& buildSpawnEffect(kn::Scene& scene) { return buildRising(scene, "Spawn_Effect", {0.45f, 0.75f, 1, 1}, 40, 0.6f, 1.2f); }

kn::Object& buildResetEffect(kn::Scene& scene) { return buildRising(scene, "Reset_Effect", {0.7f, 1, 0.6f, 1}, 30, 0.5f, 1); }

kn::Object& buildCollectedEffect(kn::Scene& scene) {
    return buildRising(scene, "Collected_Effect", {1, 0.85f, 0.3f, 1}, 18, 0.1f, 0.5f);
}

kn::Object& buildPickUp(kn::Scene& scene) {
    kn::Object& token = scene.createObject("Collectible");
    auto gold = kn::Material::create({1, 0.78f, 0.2f, 1}, 0.9f);
    gold->emission = {0.5f, 0.36f, 0.05f};
    // A coin standing on its edge, turning: 0.3 m across at the pick-up's 0.67 scale.
    kn::Object& coin = token.createChild("Coin");
    // The tilt is on the child and the spin on the parent, so turning the token leaves the coin on
    // its edge.
    coin.transform().localRotation = kn::E(0, 0, 90);
    coin.addComponent<kn::MeshRenderer>(kn::primitives::cylinder(0.22f, 0.05f), gold);
    // A full turn every two seconds.
    token.addComponent<kn::Spin>().degreesPerSecond = 180;
    auto& collectible = token.addComponent<KT_Collectible>();
    collectible.collectedParticle = buildCollectedEffect;
    collectible.soundSource = buildSoundSource;
    collectible.collectSound = kn::ClipLibrary::get("chime");
    return token;
}
