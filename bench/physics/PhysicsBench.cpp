// Cost of a physics step with N driven twelve-body chains standing on a floor, against the same
// bodies and joints in plain Bullet (6-DOF spring joints, Bullet's own solver). First a sweep of
// solver iterations on ten fighter-shaped bodies snapped into a crouch and back: what each
// iteration count costs and how well the joints hold, which is how the default was chosen.
#include "bench/PlainBulletJoint.h"
#include "tests/physics/CapsuleLink.h"
#include "engine/core/Engine.h"
#include "engine/physics/D6Joint.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PlaneCollider.h"
#include "engine/physics/RigidBody.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

using namespace kn;

namespace {

constexpr int kLinks = 12;
constexpr float kLength = 0.3f, kRadius = 0.06f, kSpacing = 1.0f, kStep = 0.02f;
constexpr float kSpring = 60000, kDamper = 1000;

float linkMass(int i) { return i == 0 ? 8.0f : 3.0f; }
Vec3 chainBase(int chain) { return Vec3(kSpacing * (chain % 16), 0.0f, kSpacing * (chain / 16)); }
Vec3 linkCentre(int chain, int i) { return chainBase(chain) + Vec3(0, kLength * (i + 0.5f), 0); }
const Quat kStanding = fromToRotation(kRight, kUp);  // capsules lie along their local x

double microseconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

// The widest a joint between two bodies stands open, m: how far the solve is from holding.
float widestJointGap(const PhysicsWorld& world) {
    float widest = 0;
    for (const DebugJoint& j : world.debugView().joints)
        if (static_cast<const D6Joint*>(j.joint)->connectedBody)
            widest = std::max(widest, glm::length(j.bodyAnchor - j.connectedAnchor));
    return widest;
}

// Ours: objects with components, each link's D6 joint driving it, the root's joint to the
// world with linear motion free (as a fighter's root).
struct OurScene {
    Engine engine;
    PhysicsWorld& world = PhysicsWorld::of(engine);
    std::vector<D6Joint*> joints;

    OurScene(int chains, int iterations) {
        world.setSolverIterations(iterations);
        engine.createObject("Floor").addComponent<PlaneCollider>();
        for (int c = 0; c < chains; ++c) {
            RigidBody* previous = nullptr;
            for (int i = 0; i < kLinks; ++i) {
                Engine::BuildScope scope(engine);
                Object& o = engine.createObject("link");
                o.transform().setPose(linkCentre(c, i), kStanding);
                auto [body, joint] = kn::test::addCapsuleLink(o, {.axis = 0,
                                                                   .radius = kRadius,
                                                                   .length = kLength,
                                                                   .mass = linkMass(i),
                                                                   .anchor = Vec3(-kLength / 2, 0, 0),
                                                                   .parent = previous,
                                                                   .linearLocked = previous != nullptr,
                                                                   .drive = {kSpring, kDamper}});
                joints.push_back(&joint);
                previous = &body;
            }
        }
    }
    void step() { world.stepWorld(kStep); }
    float widestGap() const { return widestJointGap(world); }
};

// Plain Bullet: the same capsules, masses and anchors; 6-DOF spring joints with the same
// spring and damper (Bullet limits their stiffness to what it can integrate), the root held
// upright by an angular spring to the world.
struct PlainScene {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    btCapsuleShapeX capsule{kRadius, kLength - 2 * kRadius};
    btStaticPlaneShape floorShape{btVector3(0, 1, 0), 0};
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btTypedConstraint>> joints;

    PlainScene(int chains, int iterations) {
        world.setGravity(btVector3(0, -9.81f, 0));
        world.getSolverInfo().m_numIterations = iterations;
        add(0, btTransform::getIdentity(), &floorShape);
        const btQuaternion standing(kStanding.x, kStanding.y, kStanding.z, kStanding.w);
        for (int c = 0; c < chains; ++c) {
            btRigidBody* previous = nullptr;
            for (int i = 0; i < kLinks; ++i) {
                const Vec3 p = linkCentre(c, i);
                btRigidBody* body = add(linkMass(i), btTransform(standing, btVector3(p.x, p.y, p.z)), &capsule);
                const btTransform atBottom(btQuaternion::getIdentity(), btVector3(-kLength / 2, 0, 0));
                const btTransform atTop(btQuaternion::getIdentity(), btVector3(kLength / 2, 0, 0));
                btGeneric6DofSpring2Constraint* joint =
                    previous ? new btGeneric6DofSpring2Constraint(*body, *previous, atBottom, atTop)
                             : new btGeneric6DofSpring2Constraint(*body, body->getCenterOfMassTransform() * atBottom);
                makePlainDrive(*joint, previous != nullptr, kSpring, kDamper);
                world.addConstraint(joint, true);
                joints.emplace_back(joint);
                previous = body;
            }
        }
    }
    ~PlainScene() {
        for (auto& j : joints) world.removeConstraint(j.get());
        for (auto& b : bodies) world.removeRigidBody(b.get());
    }
    btRigidBody* add(float mass, const btTransform& pose, btCollisionShape* shape) {
        btVector3 inertia(0, 0, 0);
        if (mass > 0) shape->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        info.m_startWorldTransform = pose;
        info.m_friction = 0.6f;
        bodies.push_back(std::make_unique<btRigidBody>(info));
        bodies.back()->setActivationState(DISABLE_DEACTIVATION);
        world.addRigidBody(bodies.back().get());
        return bodies.back().get();
    }
    void step() { world.stepSimulation(kStep, 0, kStep); }
};

// Mean wall time of a step after the chains have settled on the floor: the best of three
// runs of `steps` steps, as other work on the machine only ever adds time.
template <class Scene>
double timeSteps(Scene& scene, int warmup, int steps) {
    for (int i = 0; i < warmup; ++i) scene.step();
    double best = 1e30;
    for (int run = 0; run < 3; ++run) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < steps; ++i) scene.step();
        best = std::min(best, microseconds(std::chrono::steady_clock::now() - start) / steps);
    }
    return best;
}

// Twelve capsules in a fighter's shape and weights, every joint on the rig's default drive.
struct FighterPart {
    int parent;  // index; -1: the world, with linear motion free
    Vec3 position;
    float length, mass, spring, damper;
};
const FighterPart kFighter[] = {
    {-1, {0, 1.0f, 0}, 0.2f, 10, 60000, 1000},    {0, {0, 1.2f, 0}, 0.2f, 8, 15000, 1000},
    {1, {0, 1.45f, 0}, 0.3f, 12, 10000, 1000},    {2, {0, 1.72f, 0}, 0.24f, 5, 500, 100},
    {2, {-0.3f, 1.45f, 0}, 0.3f, 2.5f, 5000, 500}, {2, {0.3f, 1.45f, 0}, 0.3f, 2.5f, 5000, 500},
    {4, {-0.3f, 1.15f, 0}, 0.3f, 1.5f, 5000, 500}, {5, {0.3f, 1.15f, 0}, 0.3f, 1.5f, 5000, 500},
    {0, {-0.12f, 0.7f, 0}, 0.4f, 7, 30000, 1000},  {0, {0.12f, 0.7f, 0}, 0.4f, 7, 30000, 1000},
    {8, {-0.12f, 0.3f, 0}, 0.4f, 4, 30000, 1000},  {9, {0.12f, 0.3f, 0}, 0.4f, 4, 30000, 1000},
};

struct FighterScene {
    Engine engine;
    PhysicsWorld& world = PhysicsWorld::of(engine);
    std::vector<D6Joint*> joints;
    std::vector<RigidBody*> bodies;

    FighterScene(int fighters, int iterations) {
        world.setSolverIterations(iterations);
        engine.createObject("Floor").addComponent<PlaneCollider>();
        for (int f = 0; f < fighters; ++f) {
            Object& container = engine.createObject("Player_Container");
            container.transform().localPosition = Vec3(2.0f * f, 0.09f, 0);
            std::vector<RigidBody*> parts;
            for (const FighterPart& p : kFighter) {
                Engine::BuildScope scope(engine);
                Object& o = container.createChild("part");
                o.transform().localPosition = p.position;
                auto [body, joint] = kn::test::addCapsuleLink(o, {.radius = kRadius,
                                                                   .length = p.length,
                                                                   .mass = p.mass,
                                                                   .anchor = Vec3(0, p.length / 2, 0),
                                                                   .parent = p.parent >= 0 ? parts[p.parent] : nullptr,
                                                                   .linearLocked = p.parent >= 0,
                                                                   .drive = {p.spring, p.damper}});
                parts.push_back(&body);
                joints.push_back(&joint);
            }
            bodies.insert(bodies.end(), parts.begin(), parts.end());
        }
    }
    void step() { world.stepWorld(kStep); }
    float widestGap() const { return widestJointGap(world); }
    // The fastest a part turns relative to its fighter's root, rad/s.
    float ringing() {
        float fastest = 0;
        for (std::size_t i = 0; i < bodies.size(); ++i)
            fastest = std::max(fastest, glm::length(bodies[i]->angularVelocity() - bodies[i - i % kLinks]->angularVelocity()));
        return fastest;
    }
};

void iterationSweep() {
    std::printf("solver iterations, 10 fighter-shaped bodies standing, snapped into a crouch and back:\n");
    std::printf("%10s %16s %16s %22s %22s\n", "iterations", "us per fighter", "widest gap (mm)", "gap 1 s after (mm)",
                "ringing 1 s after");
    for (int iterations : {5, 10, 20, 30, 40}) {
        FighterScene scene(10, iterations);
        for (int i = 0; i < 50; ++i) scene.step();
        float widest = 0;
        double total = 0;
        const int steps = 100;
        for (int n = 0; n < steps; ++n) {
            const Quat target = n < 50 ? E(30, 0, 10) : kIdentity;
            for (std::size_t j = 0; j < scene.joints.size(); ++j)
                if (j % kLinks != 0) scene.joints[j]->targetRotation = inverse(target);
            const auto start = std::chrono::steady_clock::now();
            scene.step();
            total += microseconds(std::chrono::steady_clock::now() - start);
            widest = std::max(widest, scene.widestGap());
        }
        std::printf("%10d %16.1f %16.1f %22.2f %19.2f rad/s\n", iterations, total / steps / 10, widest * 1000,
                    scene.widestGap() * 1000, scene.ringing());
    }
}

}  // namespace

int main() {
    iterationSweep();
    const int iterations = PhysicsWorld::kIterativeSolverIterations;
    std::printf("\nchains standing on the floor, %d iterations each side:\n", iterations);
    std::printf("%7s %7s %14s %14s %14s %14s %7s\n", "chains", "bodies", "ours us/step", "us/chain", "plain us/step",
                "us/chain", "ratio");
    double ratio = 0;
    for (int chains : {1, 2, 10, 50, 160}) {
        const int steps = chains >= 50 ? 40 : 150;
        double ours, plain;
        {
            OurScene scene(chains, iterations);
            ours = timeSteps(scene, 50, steps);
        }
        {
            PlainScene scene(chains, iterations);
            plain = timeSteps(scene, 50, steps);
        }
        ratio = ours / plain;
        std::printf("%7d %7d %14.1f %14.1f %14.1f %14.1f %7.2f\n", chains, chains * kLinks, ours, ours / chains, plain,
                    plain / chains, ratio);
    }
    std::printf("ratio to plain Bullet: %.2f\n", ratio);
}
