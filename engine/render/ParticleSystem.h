#pragma once
// Particle effects: dust where a body lands, sparks, blood, muzzle smoke. Particles are
// emitted from the object's pose, then live in the world on their own: they fly with their
// start speed under a share of gravity, change colour and size over their life, and may
// bounce off the physics world, telling both sides through onParticleCollision.
//
// The simulation runs in every run, headless included (game code listens to collisions);
// only drawing needs a screen. The quality level's particle budget caps the number alive.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/render/ParticleCollision.h"

#include <cstdint>
#include <vector>

namespace kn {

class PhysicsWorld;

// A value drawn anew for each particle between min and max (both possible).
struct FloatRange {
    float min = 0, max = 0;
    FloatRange() = default;
    FloatRange(float value) : min(value), max(value) {}
    FloatRange(float lo, float hi) : min(lo), max(hi) {}
};

struct Particle {
    Vec3 position{0};  // world, m
    Vec3 velocity{0};  // world, m/s
    float age = 0;     // s since emission
    float lifetime = 1;
    float startSize = 0.1f;
    Vec4 startColor{1};
    float life() const { return age / lifetime; }  // 0 at birth, 1 at death
};

class ParticleSystem : public Component {
public:
    // --- main ---
    float duration = 1;       // s: one cycle of rate emission and bursts
    bool loop = false;        // start a new cycle when one ends
    bool playOnStart = true;  // begin playing before the first frame
    FloatRange startLifetime{1};  // s
    FloatRange startSpeed{5};     // m/s along the emission direction
    FloatRange startSize{0.1f};   // m across
    Vec4 startColor{1};
    float gravityModifier = 0;    // share of the physics world's gravity acting on particles
    float drag = 0;               // 1/s: velocity lost per second, as a share of itself
    int maxParticles = 1000;      // alive at once, before the quality level's budget

    // --- emission ---
    struct Burst {
        float time = 0;  // s into the cycle
        int count = 10;
    };
    float rateOverTime = 0;      // particles per second while playing
    std::vector<Burst> bursts;

    // --- shape: where particles start and which way they fly ---
    enum class Shape {
        Point,       // from the object's position along its forward (+z)
        Sphere,      // from within radius, outwards in every direction
        Hemisphere,  // like Sphere, on the forward side only
        Cone,        // from a disc of radius, within angle of forward
    };
    Shape shape = Shape::Cone;
    float shapeRadius = 0;  // m
    float shapeAngle = 25;  // degrees from forward (Cone)

    // --- over the lifetime: multipliers of the start values, from birth to death ---
    Vec4 colorAtBirth{1};
    Vec4 colorAtDeath{1, 1, 1, 0};
    float sizeAtBirth = 1;
    float sizeAtDeath = 1;

    // --- collision with the physics world: one ray cast per particle per step ---
    struct Collision {
        bool enabled = false;
        std::uint32_t layers = 0xffffffffu;  // layer bits the particles hit
        float bounce = 0.3f;         // share of the speed into the surface kept, reflected
        float dampen = 0.2f;         // share of the speed along the surface lost
        float lifetimeLoss = 0;      // share of the lifetime taken by each hit
        bool sendCollisionMessages = true;
    };
    Collision collision;

    // --- control ---
    void play();
    // Stops emitting; particles alive live on unless cleared.
    void stop(bool clearParticles = false);
    // Emits count particles now, from the current pose, whether playing or not.
    void emit(int count);
    void clear() { particles_.clear(); }
    bool isPlaying() const { return playing_; }
    // Playing, or with particles still alive.
    bool isAlive() const { return playing_ || !particles_.empty(); }
    int particleCount() const { return int(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }
    // How many may be alive now: maxParticles within the quality level's budget.
    int particleLimit() const;

    // Colour and size of a particle now.
    Vec4 colorOf(const Particle& p) const;
    float sizeOf(const Particle& p) const;

    void onCreated() override;
    void onStart() override;
    void onUpdate() override;
    void onEnabled() override;
    void onDisabled() override;

    // Advances every particle and the emission by dt seconds.
    void simulate(float dt);

private:
    void emitOne();
    void runEmission(float dt);
    void move(std::size_t index, float dt, Vec3 gravity, const PhysicsWorld* physics);
    void report(const ParticleCollision& hit);

    std::vector<Particle> particles_;
    Random random_;
    bool playing_ = false;
    float cycleTime_ = 0;     // s into the current cycle
    float rateCarry_ = 0;     // fraction of a particle owed by rate emission
};

}  // namespace kn
