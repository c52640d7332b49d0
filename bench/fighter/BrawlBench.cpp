// Cost of a physics step while two fighters fight: two template fighters 1.5 m apart, face to
// face on a floor, both on the simple AI and each tracking the other's head, as the sandbox
// sets its fighters. After a second to settle, five seconds of the fight are timed, the whole
// step (the fighters' components and the world step) and the world step alone; the figure is the
// median of five runs of the same seeded fight, as other work on the machine only adds time.
// The blows the two landed show that they really fought.
//
// Beside it, the same twenty-four bodies in plain Bullet: each part's mass, inertia and
// colliders copied from the fighters as built, the joints as Bullet's 6-DOF spring joints with
// the parts' drives, solved by Bullet's own solver at our iteration count. Plain Bullet's side
// has no game and does not fight: its fighters stand at rest on the floor, so it is the floor
// under our cost, not a like-for-like rival. Bullet limits each spring's stiffness to what it
// can integrate at the step, which for these light parts is far below their drives: its
// fighters fold up and lie on the floor (about 54 contact pairs), so they are timed after
// three seconds, lying still. Without that limit the springs blow the bodies up within a second.
// Run it on one core (taskset -c N).
#include "bench/PlainBulletJoint.h"
#include "content/FighterLayers.h"
#include "content/FighterTemplate.h"
#include "content/TrackEachOther.h"
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/D6Joint.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "game/control/FightRecord.h"
#include "game/fighter/IntentFields.h"
#include "game/fighter/KT_Dependencies.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

namespace {

constexpr std::uint64_t kSeed = 7;
constexpr float kStep = kn::Time::kPhysicsStep;
// m, pelvis to pelvis: they walk in and fight. From 0.9 m both charge a kick at once (seed 7),
// their rising knees shove them 9.7 m apart, beyond the 5 m at which they see each other, and
// no blow lands.
constexpr float kApart = 1.5f;
constexpr int kSettleSteps = 50, kTimedSteps = 250, kRuns = 5;
constexpr int kPlainSettleSteps = 150;  // plain Bullet's fighters take three seconds to come to rest

double microsecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The two fighters on their floor, fighting from the first step.
struct Brawl {
    kn::Engine engine{kSeed};
    kn::PhysicsWorld& world = kn::PhysicsWorld::of(engine);
    kn::Object& floor = engine.createObject("Floor");
    std::array<kn::Object*, 2> fighters{};

    Brawl() {
        nameFighterLayers();
        floor.transform().localPosition = {0, -0.25f, 0};
        floor.addComponent<kn::BoxCollider>().size = {20, 0.5f, 20};
        fighters[0] = &engine.spawn(fighterTemplate({.player = true}), {0, 0, 0}, kn::kIdentity);
        fighters[1] = &engine.spawn(fighterTemplate({.player = false, .look = kBlueCorner}), {0, 0, kApart},
                                    kn::lookRotation(-kn::kForward));
        KT_Dependencies& one = hub(0);
        KT_Dependencies& other = hub(1);
        trackEachOther(one, other);
        one.inputs->simpleAI = true;  // the player's fighter too, as --autoplay does
    }
    KT_Dependencies& hub(int i) { return *fighters[i]->getComponent<KT_Dependencies>(); }
    int strikesLanded() const {
        return FightRecord::of(*fighters[0])->hitsTaken + FightRecord::of(*fighters[1])->hitsTaken;
    }
};

struct BrawlRun {
    double step = 0, world = 0;  // us per physics step: the whole step, the world step alone
    int strikes = 0;
};

BrawlRun runBrawl() {
    Brawl brawl;
    for (int i = 0; i < kSettleSteps; ++i) brawl.engine.runFrame(kStep);
    BrawlRun run;
    for (int i = 0; i < kTimedSteps; ++i) {
        const auto start = std::chrono::steady_clock::now();
        brawl.engine.runFrame(kStep);  // one physics step
        run.step += microsecondsSince(start);
        run.world += brawl.world.lastStepStats().microseconds;
    }
    run.step /= kTimedSteps;
    run.world /= kTimedSteps;
    run.strikes = brawl.strikesLanded();
    return run;
}

btVector3 bt(kn::Vec3 v) { return {v.x, v.y, v.z}; }
btTransform bt(kn::Vec3 position, kn::Quat rotation) {
    return btTransform(btQuaternion(rotation.x, rotation.y, rotation.z, rotation.w), bt(position));
}

std::unique_ptr<btCollisionShape> shapeOf(const kn::ColliderGeometry& g) {
    using Kind = kn::ColliderGeometry::Kind;
    if (g.kind == Kind::Sphere) return std::make_unique<btSphereShape>(g.radius);
    if (g.kind == Kind::Box) return std::make_unique<btBoxShape>(bt(g.halfExtents));
    const float cylinder = std::max(g.height - 2 * g.radius, 0.0f);
    if (g.direction == 0) return std::make_unique<btCapsuleShapeX>(g.radius, cylinder);
    if (g.direction == 2) return std::make_unique<btCapsuleShapeZ>(g.radius, cylinder);
    return std::make_unique<btCapsuleShape>(g.radius, cylinder);
}

// Plain Bullet: the brawl's floor and fighters' bodies as they stand, at rest.
struct PlainBrawl {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btTypedConstraint>> joints;
    std::map<const kn::RigidBody*, btRigidBody*> copyOf;

    explicit PlainBrawl(Brawl& brawl) {
        world.setGravity(btVector3(0, -9.81f, 0));
        world.getSolverInfo().m_numIterations = brawl.world.solverIterations();
        const kn::Transform& floor = brawl.floor.transform();
        add(0, btVector3(0, 0, 0), bt(floor.position(), floor.rotation()),
            own(shapeOf(brawl.floor.getComponent<kn::BoxCollider>()->geometry())));
        for (kn::Object* fighter : brawl.fighters) {
            for (kn::RigidBody* body : fighter->getComponentsInChildren<kn::RigidBody>()) copy(*body, *fighter);
            for (kn::D6Joint* joint : fighter->getComponentsInChildren<kn::D6Joint>()) copy(*joint);
        }
    }
    ~PlainBrawl() {
        for (auto& j : joints) world.removeConstraint(j.get());
        for (auto& b : bodies) world.removeRigidBody(b.get());
    }

    btCollisionShape* own(std::unique_ptr<btCollisionShape> shape) {
        shapes.push_back(std::move(shape));
        return shapes.back().get();
    }
    btRigidBody* add(float mass, btVector3 inertia, const btTransform& pose, btCollisionShape* shape) {
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        info.m_startWorldTransform = pose;
        info.m_friction = kn::Collider::kDefaultFriction;
        bodies.push_back(std::make_unique<btRigidBody>(info));
        bodies.back()->setActivationState(DISABLE_DEACTIVATION);
        world.addRigidBody(bodies.back().get());
        return bodies.back().get();
    }

    // A Bullet body sits on its principal axes at its centre of mass, its colliders a compound
    // placed relative to that frame.
    void copy(const kn::RigidBody& body, const kn::Object& fighter) {
        const kn::Transform& object = body.object().transform();
        const btTransform pose = bt(object.position(), object.rotation()) *
                                 bt(body.centerOfMass(), body.inertiaTensorRotation());
        auto compound = std::make_unique<btCompoundShape>();
        for (const kn::Collider* collider : fighter.getComponentsInChildren<kn::Collider>()) {
            if (collider->attachedBody() != &body) continue;
            const kn::ColliderGeometry g = collider->geometry();
            const kn::Transform& placed = collider->object().transform();
            compound->addChildShape(pose.inverse() * bt(placed.transformPoint(g.center), placed.rotation()),
                                    own(shapeOf(g)));
        }
        btRigidBody* copied = add(body.mass, bt(body.inertiaTensor()), pose, own(std::move(compound)));
        copied->setDamping(body.drag, body.angularDrag);
        copyOf[&body] = copied;
    }

    // The joint's frame is its part's own axes (the template's), at the anchor. At rest no
    // angular limit is reached, so the anchors and the drives are what the solver carries.
    void copy(const kn::D6Joint& joint) {
        const kn::Transform& object = joint.object().transform();
        const btTransform frame = bt(object.transformPoint(joint.anchor), object.rotation());
        btRigidBody& part = *copyOf.at(joint.object().getComponent<kn::RigidBody>());
        btRigidBody* parent = joint.connectedBody ? copyOf.at(joint.connectedBody.get()) : nullptr;
        auto* six = parent ? new btGeneric6DofSpring2Constraint(part, *parent, part.getCenterOfMassTransform().inverse() * frame,
                                                                 parent->getCenterOfMassTransform().inverse() * frame)
                           : new btGeneric6DofSpring2Constraint(part, part.getCenterOfMassTransform().inverse() * frame);
        makePlainDrive(*six, joint.xMotion == kn::Motion::Locked, joint.slerpDrive.positionSpring,
                       joint.slerpDrive.positionDamper);
        world.addConstraint(six, !joint.enableCollision);
        joints.emplace_back(six);
    }

    void step() { world.stepSimulation(kStep, 0, kStep); }
};

// Plain Bullet's us per step: the brawl's bodies copied after its first step (the fighters'
// drives are set by then), come to rest, then timed as the brawl is.
double runPlain() {
    Brawl brawl;
    brawl.engine.runFrame(kStep);
    PlainBrawl plain(brawl);
    for (int i = 0; i < kPlainSettleSteps; ++i) plain.step();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kTimedSteps; ++i) plain.step();
    return microsecondsSince(start) / kTimedSteps;
}

}  // namespace

int main() {
    std::printf("two fighters %.1f m apart on the simple AI, seed %llu: %.0f s settled, %.0f s timed, %d runs\n", kApart,
                (unsigned long long)kSeed, kSettleSteps * kStep, kTimedSteps * kStep, kRuns);
    std::printf("%4s %16s %16s %16s %10s\n", "run", "us per step", "world us", "plain Bullet us", "strikes");
    std::vector<double> steps, worlds, plains;
    int strikes = 0;
    for (int r = 0; r < kRuns; ++r) {
        const BrawlRun run = runBrawl();
        const double plain = runPlain();
        steps.push_back(run.step);
        worlds.push_back(run.world);
        plains.push_back(plain);
        strikes = run.strikes;
        std::printf("%4d %16.1f %16.1f %16.1f %10d\n", r + 1, run.step, run.world, plain, run.strikes);
    }
    std::printf("world step alone: %.1f us (median)\n", median(worlds));
    std::printf("brawl: %.1f us per physics step (plain Bullet %.1f us), %d strikes landed\n", median(steps), median(plains),
                strikes);
}
