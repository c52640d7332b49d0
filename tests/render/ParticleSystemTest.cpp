// Particle systems through the real frame loop, headless: emission, the quality budget,
// motion, the over-life curves, and collisions with the physics world.
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/ParticleCollision.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"

#include <gtest/gtest.h>

using namespace kn;

namespace {

// One frame at 60 Hz, the fixed step that all timings below are counted in.
constexpr float kFrame = 1.0f / 60;

struct ParticleFixture : ::testing::Test {
    Engine engine{7};
    Object& emitter = engine.createObject("emitter");

    // The defaults keep counts exact: a life of 100 s outlasts every test, and with no rate only
    // bursts and explicit emits make particles. The scope closes on return, so what a test sets
    // afterwards is set on a system already created, but still before its first frame.
    ParticleSystem& makeSystem() {
        Engine::BuildScope scope(engine);  // fields set before the system is created
        ParticleSystem& p = emitter.addComponent<ParticleSystem>();
        p.startLifetime = 100;
        p.startSpeed = 0;
        p.rateOverTime = 0;
        return p;
    }
    void run(float seconds) {
        // Rounded rather than cut off, because a quotient such as 0.45 / kFrame may fall just
        // below 27 and lose a frame.
        for (int i = 0, n = int(std::round(seconds / kFrame)); i < n; ++i) engine.runFrame(kFrame);
    }
};

// Keeps a copy of every collision its object is told of; one on the floor and one on the emitter
// show that both sides hear the same events.
struct CollisionLog : Component {
    std::vector<ParticleCollision> seen;
    void onParticleCollision(const ParticleCollision& c) override { seen.push_back(c); }
};

}  // namespace

TEST_F(ParticleFixture, BurstsFireOnceEachAsTheCycleReachesThem) {
    ParticleSystem& p = makeSystem();
    p.duration = 1;
    p.bursts = {{0, 10}, {0.5f, 5}, {1, 2}};
    run(kFrame);
    EXPECT_EQ(p.particleCount(), 10);
    // 28 frames in all, about 0.467 s, just short of the burst at 0.5 s. The next 6 frames pass
    // it, and 36 more pass the end of the cycle at 1 s.
    run(0.45f);
    EXPECT_EQ(p.particleCount(), 10);
    run(0.1f);
    EXPECT_EQ(p.particleCount(), 15);
    run(0.6f);
    EXPECT_EQ(p.particleCount(), 17);  // the burst at the very end of the cycle, too
    EXPECT_FALSE(p.isPlaying());
    run(1);
    EXPECT_EQ(p.particleCount(), 17);
    // Stopped but still alive: the cycle is over, yet its particles have most of their 100 s left.
    EXPECT_TRUE(p.isAlive());
}

TEST_F(ParticleFixture, RateEmissionCarriesFractionsAndLoopsRestartBursts) {
    ParticleSystem& p = makeSystem();
    p.duration = 1;
    p.loop = true;
    p.rateOverTime = 25;  // not a whole number per frame
    p.bursts = {{0, 3}};
    run(1.9f);
    // 1.9 s at 25 per second is 47.5, plus the burst of 3 in each of the two cycles begun: 53.5. A
    // frame is due only about 0.42 of a particle, so dropping the fractions would emit none at all
    // by rate.
    EXPECT_NEAR(p.particleCount(), 1.9 * 25 + 2 * 3, 1);
}

TEST_F(ParticleFixture, TheQualityLevelCapsTheParticlesAlive) {
    ParticleSystem& p = makeSystem();
    p.playOnStart = false;
    p.maxParticles = 100;
    struct Case {
        int level, alive;
    };
    // The level's budget scales maxParticles: 0.25 * 100 leaves 25. Asking for 1000 fills the
    // system to its cap whatever the level.
    for (auto [level, alive] : {Case{0, 25}, Case{1, 50}, Case{2, 100}}) {
        SCOPED_TRACE(level);
        Renderer::of(engine).setQualityLevel(level);
        p.clear();
        p.emit(1000);
        EXPECT_EQ(p.particleCount(), alive);
    }
}

TEST_F(ParticleFixture, ParticlesDieAtTheEndOfTheirLife) {
    ParticleSystem& p = makeSystem();
    p.duration = 0.1f;
    p.startLifetime = {0.2f, 0.4f};
    p.bursts = {{0, 50}};
    run(kFrame);
    EXPECT_EQ(p.particleCount(), 50);
    // 19 frames, about 0.317 s, lies between the shortest life of 0.2 s and the longest of 0.4 s,
    // so some have died and some have not. The last run reaches about 0.467 s, past them all.
    run(0.3f);
    EXPECT_GT(p.particleCount(), 0);
    EXPECT_LT(p.particleCount(), 50);
    run(0.15f);
    EXPECT_EQ(p.particleCount(), 0);
    EXPECT_FALSE(p.isAlive());
}

TEST_F(ParticleFixture, ParticlesFlyOutAlongTheShapeAndFallWithTheirShareOfGravity) {
    PhysicsWorld::of(engine).setGravity({0, -4, 0});
    emitter.transform().setPose({1, 10, 0}, E(0, 90, 0));  // forward is +x
    ParticleSystem& p = makeSystem();
    p.shape = ParticleSystem::Shape::Point;
    p.startSpeed = 3;
    p.gravityModifier = 0.5f;
    p.playOnStart = false;
    run(kFrame);
    p.emit(1);
    run(1);
    const Particle& one = p.particles().at(0);
    // Gravity of -4 at a share of 0.5 is -2, so after 1 s the particle falls at 2 m/s and has
    // dropped 1 m, from 10 to 9, while moving 3 m along x from 1 to 4. The wider tolerances leave
    // room for stepping by frames.
    EXPECT_NEAR(one.velocity.x, 3, 1e-3f);
    EXPECT_NEAR(one.velocity.y, -2, 0.05f);
    EXPECT_NEAR(one.position.x, 4, 0.05f);
    EXPECT_NEAR(one.position.y, 10 - 0.5f * 2 * 1, 0.05f);
}

TEST_F(ParticleFixture, ConesStayWithinTheirAngle) {
    emitter.transform().setRotation(E(-90, 0, 0));  // forward is up
    ParticleSystem& p = makeSystem();
    p.shapeAngle = 20;
    // A particle at rest has no direction to measure, so the speed must not be zero here.
    p.startSpeed = 1;
    p.bursts = {{0, 200}};
    run(kFrame);
    for (const Particle& q : p.particles()) EXPECT_LE(angleBetween(q.velocity, kUp), 20.01f);
}

TEST_F(ParticleFixture, ColourAndSizeChangeOverTheLife) {
    ParticleSystem& p = makeSystem();
    p.startColor = {1, 0.5f, 0, 1};
    p.colorAtBirth = {1, 1, 1, 1};
    p.colorAtDeath = {0, 1, 1, 0};
    p.startSize = 0.2f;
    p.sizeAtBirth = 1;
    p.sizeAtDeath = 3;
    // Halfway through its life, the curves give a colour of (0.5, 1, 1, 0.5) and a size factor of
    // 2. Both multiply the particle's start values, giving (0.5, 0.5, 0, 0.5) and 0.4.
    Particle half{.age = 1, .lifetime = 2, .startSize = 0.2f, .startColor = p.startColor};
    EXPECT_EQ(p.colorOf(half), Vec4(0.5f, 0.5f, 0, 0.5f));
    EXPECT_FLOAT_EQ(p.sizeOf(half), 0.4f);
}

// Particles shot at a floor stop on it and tell both the emitter's object and the floor's.
TEST_F(ParticleFixture, CollisionsBounceOffTheWorldAndReachBothSides) {
    Object& floor = engine.createObject("floor");
    // The box is 1 m high and centred at -0.5, which puts its top face at y = 0.
    floor.transform().setPosition({0, -0.5f, 0});
    floor.addComponent<BoxCollider>().size = {20, 1, 20};
    CollisionLog& floorLog = floor.addComponent<CollisionLog>();
    CollisionLog& emitterLog = emitter.addComponent<CollisionLog>();
    emitter.transform().setPose({0, 1, 0}, E(90, 0, 0));  // forward is down
    ParticleSystem& p = makeSystem();
    p.startSpeed = 8;
    p.shapeAngle = 30;
    p.bursts = {{0, 40}};
    p.collision.enabled = true;
    p.collision.bounce = 0.5f;
    run(1);

    // At least one hit for each of the 40 particles; one that bounces may land again within the
    // second.
    EXPECT_GE(emitterLog.seen.size(), 40u);
    EXPECT_EQ(floorLog.seen.size(), emitterLog.seen.size());
    for (const ParticleCollision& c : floorLog.seen) {
        EXPECT_EQ(c.object, &floor);
        EXPECT_EQ(c.emitter, &p);
        EXPECT_NEAR(c.point.y, 0, 1e-3f);
        EXPECT_NEAR(c.normal.y, 1, 1e-3f);
    }
    // The log holds the velocity before the bounce; afterwards it would point upwards.
    EXPECT_LT(floorLog.seen.front().velocity.y, -7);  // as it struck
    for (const Particle& q : p.particles()) EXPECT_GE(q.position.y, 0);

    // Without collisions they pass straight through.
    p.collision.enabled = false;
    // Clears away the particles that already bounced, so that only the new ones are measured. Even
    // at the cone's edge these sink at about 6.9 m/s, which takes them from y = 1 to well below -1
    // in half a second.
    p.clear();
    p.emit(10);
    run(0.5f);
    for (const Particle& q : p.particles()) EXPECT_LT(q.position.y, -1);
}
