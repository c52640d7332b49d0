/*
 * Configures one particle burst on a new object and books that object's removal in the same call;
 * the caller places it through the returned reference.
 */
#include "content/FootDustEffect.h"

#include "engine/core/Engine.h"
#include "engine/render/ParticleSystem.h"

kn::Object& buildFootDust(kn::Scene& scene) {
    constexpr float kLongestLife = 0.9f;  // s
    kn::Object& dust = scene.createObject("Foot Dust");
    auto& puff = dust.addComponent<kn::ParticleSystem>();
    puff.duration = 0.1f;
    puff.startLifetime = {0.5f, kLongestLife};
    puff.startSpeed = {0.4f, 1.2f};
    puff.startSize = {0.12f, 0.25f};
    puff.startColor = {0.62f, 0.56f, 0.47f, 0.7f};
    puff.gravityModifier = -0.05f;  // warm dust rises a little
    puff.drag = 2.5f;
    puff.maxParticles = 16;
    puff.bursts = {{0, 10}};
    puff.shape = kn::ParticleSystem::Shape::Sphere;
    puff.shapeRadius = 0.06f;
    puff.sizeAtBirth = 0.6f;
    puff.sizeAtDeath = 1.8f;
    puff.colorAtDeath = {1, 1, 1, 0};
    // Removal after 0.1 + 0.9 = 1.0 s outlasts the longest-lived speck; raise kLongestLife, not
    // just the range.
    scene.engine().destroy(dust, puff.duration + kLongestLife);
    return dust;
}
