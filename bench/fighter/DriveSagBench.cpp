// How far a standing fighter's lower torso gives under a steady push on its head, against the
// bend its spring alone would allow, with the widest any joint's anchors opened and the cost of
// a step, for a sweep of solver iterations, solving the joints iteratively (row by row with the
// contacts) and exactly (each jointed tree at once). An iterative drive holds its pose only as
// well as the solve converges: this shows how far that is from its spring.
#include "content/FighterLayers.h"
#include "content/FighterTemplate.h"
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/D6Joint.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "game/fighter/KT_Player.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr float kStep = kn::Time::kPhysicsStep;
constexpr float kPush = 200;  // N, forward on the head
constexpr int kSettleSteps = 50, kPushSteps = 100;

using JointSolve = kn::PhysicsWorld::JointSolve;

struct Sag {
    float bend;            // degrees, lower torso against the pelvis
    float springBend;      // degrees, what the lower torso's spring alone would give
    float widestGap;       // m, the widest any joint's anchors stood apart after a pushed step
    float worldMicroseconds;
};

Sag measure(JointSolve solve, int iterations) {
    kn::Engine engine{7};
    kn::PhysicsWorld& world = kn::PhysicsWorld::of(engine);
    world.setJointSolve(solve);
    world.setSolverIterations(iterations);
    nameFighterLayers();
    kn::Object& floor = engine.createObject("Floor");
    floor.transform().localPosition = {0, -0.25f, 0};
    floor.addComponent<kn::BoxCollider>().size = {10, 0.5f, 10};
    kn::Object& fighter = engine.spawn(fighterTemplate({}), {0, 0, 0}, kn::kIdentity);
    KT_Player& rig = *fighter.getComponent<KT_Player>();
    for (int i = 0; i < kSettleSteps; ++i) engine.runFrame(kStep);

    const kn::Vec3 forward = rig.rootPhysics->rotation() * kn::Vec3(0, 0, 1);
    float microseconds = 0, widestGap = 0;
    for (int i = 0; i < kPushSteps; ++i) {
        rig.headPhysics->addForce(forward * kPush);
        engine.runFrame(kStep);
        microseconds += world.lastStepStats().microseconds;
        for (const kn::Joint* j : fighter.getComponentsInChildren<kn::Joint>()) widestGap = std::max(widestGap, j->anchorGap());
    }
    const kn::Vec3 waist = rig.bodyLowerJoint->object().transform().transformPoint(rig.bodyLowerJoint->anchor);
    const float lever = rig.headPhysics->position().y - waist.y;
    return {kn::angleBetween(rig.bodyLowerPhysics->rotation(), rig.rootPhysics->rotation()),
            glm::degrees(kPush * lever / rig.bodyLowerSpring), widestGap, microseconds / kPushSteps};
}

const char* nameOf(JointSolve solve) { return solve == JointSolve::Exact ? "exact" : "iterative"; }

}  // namespace

int main() {
    std::printf("a standing fighter pushed forward at the head with %.0f N for %d steps:\n", kPush, kPushSteps);
    std::printf("joint solve  iterations   lower torso bend (deg)   its spring alone (deg)   widest anchor gap (mm)   world us per step\n");
    for (JointSolve solve : {JointSolve::Iterative, JointSolve::Exact}) {
        for (int iterations : {10, 30, 100, 300}) {
            const Sag sag = measure(solve, iterations);
            std::printf("%11s %11d %24.2f %24.2f %24.2f %19.1f\n", nameOf(solve), iterations, sag.bend, sag.springBend,
                        sag.widestGap * 1000, sag.worldMicroseconds);
        }
    }
    kn::Engine probe{7};
    const kn::PhysicsWorld& defaults = kn::PhysicsWorld::of(probe);
    const Sag sag = measure(defaults.jointSolve(), defaults.solverIterations());
    std::printf("bend at default iterations: %.2f deg (spring alone %.2f deg), widest anchor gap %.2f mm, %.1f us per fighter-step\n",
                sag.bend, sag.springBend, sag.widestGap * 1000, sag.worldMicroseconds);
}
