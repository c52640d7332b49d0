#include "engine/render/ParticleSystem.h"

#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kn {

namespace {

float draw(Random& random, const FloatRange& range) { return random.range(range.min, range.max); }

// Particles come to rest this far above what they struck.
constexpr float kSurfaceGap = 0.002f;
// Each step's ray starts this far behind the particle: a particle resting on a surface, or
// one that ended its last step a hair from it, still finds the surface, where a ray starting
// on the surface itself could slip through.
constexpr float kRayBackOff = 0.05f;

}  // namespace

void ParticleSystem::onCreated() {
    // A generator of its own, seeded from the game's: the effects of one seed repeat, and the
    // game's own draws do not depend on how many particles the quality level allows.
    random_.setSeed(std::uint64_t(engine().random().range(0, std::numeric_limits<int>::max())));
}

void ParticleSystem::onStart() {
    if (playOnStart) play();
}

void ParticleSystem::onUpdate() { simulate(engine().time().deltaTime()); }

void ParticleSystem::onEnabled() { Renderer::of(engine()).particleSystems().add(this); }

void ParticleSystem::onDisabled() { Renderer::of(engine()).particleSystems().remove(this); }

void ParticleSystem::play() {
    if (playing_) return;
    playing_ = true;
    cycleTime_ = 0;
    rateCarry_ = 0;
}

void ParticleSystem::stop(bool clearParticles) {
    playing_ = false;
    if (clearParticles) clear();
}

int ParticleSystem::particleLimit() const {
    float budget = Renderer::of(engine()).quality().particleBudget;
    return maxParticles <= 0 ? 0 : std::max(1, int(std::ceil(float(maxParticles) * budget)));
}

Vec4 ParticleSystem::colorOf(const Particle& p) const { return p.startColor * glm::mix(colorAtBirth, colorAtDeath, clamp01(p.life())); }

float ParticleSystem::sizeOf(const Particle& p) const { return p.startSize * lerp(sizeAtBirth, sizeAtDeath, p.life()); }

void ParticleSystem::emit(int count) {
    const int limit = particleLimit();
    for (int i = 0; i < count && particleCount() < limit; ++i) emitOne();
}

void ParticleSystem::emitOne() {
    Vec3 position{0}, direction = kForward;
    switch (shape) {
    case Shape::Point: break;
    case Shape::Sphere:
    case Shape::Hemisphere:
        direction = random_.onUnitSphere();
        if (shape == Shape::Hemisphere && direction.z < 0) direction.z = -direction.z;
        position = direction * (shapeRadius * std::cbrt(random_.value()));
        break;
    case Shape::Cone: {
        // Uniform over the disc, and over the cap of directions within the angle.
        float around = random_.range(0.0f, 2 * kPi);
        float r = shapeRadius * std::sqrt(random_.value());
        position = {r * std::cos(around), r * std::sin(around), 0};
        float cosTilt = lerp(1.0f, std::cos(shapeAngle * kDegToRad), random_.value());
        float sinTilt = std::sqrt(std::max(0.0f, 1 - cosTilt * cosTilt));
        float heading = random_.range(0.0f, 2 * kPi);
        direction = {sinTilt * std::cos(heading), sinTilt * std::sin(heading), cosTilt};
        break;
    }
    }
    Particle p;
    p.position = transform().transformPoint(position);
    p.velocity = transform().transformDirection(direction) * draw(random_, startSpeed);
    p.lifetime = std::max(draw(random_, startLifetime), 1e-3f);
    p.startSize = draw(random_, startSize);
    p.startColor = startColor;
    particles_.push_back(p);
}

void ParticleSystem::simulate(float dt) {
    if (dt <= 0) return;
    const PhysicsWorld* physics = engine().module<PhysicsWorld>();
    const Vec3 gravity = (physics ? physics->gravity() : Vec3(0, -9.81f, 0)) * gravityModifier;
    for (Particle& p : particles_) p.age += dt;
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
    for (std::size_t i = 0; i < particles_.size(); ++i) move(i, dt, gravity, physics);
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
    runEmission(dt);
}

void ParticleSystem::move(std::size_t index, float dt, Vec3 gravity, const PhysicsWorld* physics) {
    Particle& p = particles_[index];
    p.velocity = p.velocity * std::max(0.0f, 1 - drag * dt) + gravity * dt;
    Vec3 step = p.velocity * dt;
    float length = glm::length(step);
    if (collision.enabled && physics && length > 0) {
        const Vec3 direction = step / length;
        auto hit = physics->raycast(p.position - direction * kRayBackOff, direction, kRayBackOff + length + kSurfaceGap,
                                    LayerMask{collision.layers});
        if (hit) {
            Vec3 n = hit->normal;
            Vec3 into = n * glm::dot(p.velocity, n);
            Vec3 along = p.velocity - into;
            Vec3 struckVelocity = p.velocity;
            p.position = hit->point + n * kSurfaceGap;
            p.velocity = along * (1 - collision.dampen) - into * collision.bounce;
            p.age += collision.lifetimeLoss * p.lifetime;
            if (collision.sendCollisionMessages) {
                ParticleCollision event{hit->point, n, &hit->collider->object(), hit->collider, struckVelocity, this};
                report(event);  // may emit, so p is not used after this
            }
            return;
        }
    }
    p.position += step;
}

// Rate emission owes fractions of a particle from frame to frame; bursts fire once per cycle
// as the cycle's time passes theirs.
void ParticleSystem::runEmission(float dt) {
    if (!playing_) return;
    float remaining = dt;
    while (playing_ && remaining > 0) {
        float before = cycleTime_;
        float span = std::min(remaining, std::max(duration - cycleTime_, 0.0f));
        cycleTime_ += span;
        remaining -= span;
        rateCarry_ += rateOverTime * span;
        int owed = int(rateCarry_);
        rateCarry_ -= float(owed);
        emit(owed);
        const bool cycleEnds = cycleTime_ >= duration;
        for (const Burst& burst : bursts) {
            bool passed = burst.time >= before && (burst.time < cycleTime_ || (cycleEnds && burst.time <= cycleTime_));
            if (passed) emit(burst.count);
        }
        if (cycleEnds) {
            if (loop) {
                cycleTime_ = 0;
            } else {
                playing_ = false;
            }
        }
        if (span <= 0) break;  // a cycle of no length: once per frame at most
    }
}

void ParticleSystem::report(const ParticleCollision& hit) {
    auto tell = [&](Object& o) {
        std::vector<Component*> listeners;
        for (auto& c : o.components()) listeners.push_back(c.get());
        for (Component* c : listeners)
            if (c->isActiveAndEnabled() && !c->destroyRequested()) c->onParticleCollision(hit);
    };
    tell(object());
    if (hit.object && hit.object != &object()) tell(*hit.object);
}

}  // namespace kn
