/*
 * Builds the particle effects for landed blows and knock-outs entirely in code. The two bursts
 * share one builder and differ only in the numbers handed to it; each fires once and is scheduled
 * for destruction as it is built. The circling stars work differently: their emitters loop on a
 * spinning parent and set no end of their own, so whoever asks for them must also remove them.
 * Each function returns the root object, created at the scene's default pose, for the caller to
 * place.
 */
#include "content/BlowEffects.h"

#include "engine/core/Engine.h"
#include "engine/core/Spin.h"
#include "engine/render/ParticleSystem.h"

#include <cmath>

namespace {

// A burst: a flash that swells and fades where the blow landed, and sparks flying out of it.
struct Burst {
    const char* name;
    float flashSize;  // m across
    int sparks;
    kn::FloatRange sparkSpeed;  // m/s
    kn::FloatRange sparkSize;   // m across
    kn::Vec4 sparkColour;
    float longestLife;  // s, of a spark
};

kn::Object& buildBurst(kn::Scene& scene, const Burst& burst) {
    kn::Object& effect = scene.createObject(burst.name);

    auto& sparks = effect.addComponent<kn::ParticleSystem>();
    sparks.duration = 0.05f;
    // Spreads the lifetimes so the sparks don't vanish together: with a longest life of 0.35 s
    // they last from 0.14 to 0.35 s.
    sparks.startLifetime = {0.4f * burst.longestLife, burst.longestLife};
    sparks.startSpeed = burst.sparkSpeed;
    sparks.startSize = burst.sparkSize;
    sparks.startColor = burst.sparkColour;
    sparks.gravityModifier = 0.6f;
    sparks.drag = 5;
    // The cap equals the burst's count, so the whole burst fits; raising one means raising the
    // other.
    sparks.maxParticles = burst.sparks;
    sparks.bursts = {{0, burst.sparks}};
    sparks.shape = kn::ParticleSystem::Shape::Sphere;
    sparks.shapeRadius = 0.05f;
    sparks.sizeAtDeath = 0.3f;
    sparks.colorAtDeath = {1, 0.45f, 0.2f, 0};  // white-hot to a dying orange

    kn::Object& flashObject = effect.createChild("Flash");
    auto& flash = flashObject.addComponent<kn::ParticleSystem>();
    flash.duration = 0.05f;
    flash.startLifetime = 0.14f;
    flash.startSpeed = 0;
    flash.startSize = burst.flashSize;
    flash.startColor = {1, 0.97f, 0.85f, 0.85f};
    flash.maxParticles = 1;
    flash.bursts = {{0, 1}};
    flash.shape = kn::ParticleSystem::Shape::Point;
    flash.sizeAtBirth = 0.6f;
    flash.sizeAtDeath = 1.5f;
    flash.colorAtDeath = {1, 1, 1, 0};

    // Covers the emission time plus the longest spark: 0.05 + 0.35 = 0.4 s for an impact. The
    // flash, over within 0.19 s, is a child and needs no timer of its own.
    scene.engine().destroy(effect, sparks.duration + burst.longestLife);
    return effect;
}

}  // namespace

kn::Object& buildImpactEffect(kn::Scene& scene) {
    return buildBurst(scene, {.name = "Impact",
                              .flashSize = 0.35f,
                              .sparks = 14,
                              .sparkSpeed = {2.5f, 6},
                              .sparkSize = {0.04f, 0.08f},
                              .sparkColour = {1, 0.93f, 0.7f, 1},
                              .longestLife = 0.35f});
}

kn::Object& buildKnockOutEffect(kn::Scene& scene) {
    return buildBurst(scene, {.name = "Knock_Out",
                              .flashSize = 0.7f,
                              .sparks = 32,
                              .sparkSpeed = {3, 8},
                              .sparkSize = {0.06f, 0.12f},
                              .sparkColour = {1, 0.9f, 0.3f, 1},
                              .longestLife = 0.6f});
}

kn::Object& buildKnockOutStars(kn::Scene& scene) {
    constexpr int kStars = 3;
    constexpr float kCircleRadius = 0.2f;   // m around the head's centre
    constexpr float kAboveHead = 0.16f;     // m above it
    kn::Object& stars = scene.createObject("Knock_Out_Stars");
    auto& spin = stars.addComponent<kn::Spin>();
    // In a speck's 0.3 s life the circle turns 126 degrees, slightly more than the 120 between
    // stars, so each tail reaches back to the next star.
    spin.degreesPerSecond = 420;

    // Each star is an emitter on the circle, shedding specks that stay where they are born: the
    // newest ones are the star, the fading ones behind it its tail.
    for (int i = 0; i < kStars; ++i) {
        // Even spacing at 0, 120 and 240 degrees.
        const float around = 2 * kn::kPi * float(i) / kStars;
        kn::Object& star = stars.createChild("Star");
        star.transform().localPosition = {kCircleRadius * std::cos(around), kAboveHead, kCircleRadius * std::sin(around)};
        auto& specks = star.addComponent<kn::ParticleSystem>();
        specks.loop = true;
        specks.duration = 1;
        specks.rateOverTime = 45;
        specks.startLifetime = 0.3f;
        specks.startSpeed = 0;
        specks.startSize = 0.075f;
        specks.startColor = {1, 0.9f, 0.2f, 1};
        // At 45 a second living 0.3 s, about 14 specks are alive at once; a longer life or higher
        // rate needs a higher cap.
        specks.maxParticles = 16;
        specks.shape = kn::ParticleSystem::Shape::Point;
        specks.sizeAtDeath = 0.25f;
        specks.colorAtDeath = {1, 0.7f, 0.3f, 0};
    }
    return stars;
}
