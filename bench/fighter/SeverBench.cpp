// The cost of cutting: one fighter of the template loses all eleven parts one after another, and
// after each cut (and a quarter second to let the parts fall) the physics steps are timed again,
// on both joint solves. Each cut frees one joint from its body, so the tree the joints form is
// rebuilt smaller; the steps should cost no more than before the first cut, and the joints left
// (a cut-off arm still holds its hand) should stay closed.
//
// Per solve it prints a row per cut (median world step and whole step, µs, over 300 steps, and
// the widest any of the fighter's joints has opened) and ends with one line:
//   "sever <solve>: X us a step before the first cut, at most Y us after any"
// Run it on one core (taskset -c N).
#include "content/FighterLayers.h"
#include "content/FighterTemplate.h"
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/control/KT_ImpactDetect.h"
#include "game/fighter/BodyParts.h"
#include "game/fighter/KT_Player.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

constexpr float kStep = kn::Time::kPhysicsStep;
constexpr int kSettleSteps = 50;
constexpr int kFallSteps = 12;
constexpr int kTimedSteps = 300;

// Cut so that each cut leaves the rest jointed as long as possible: the ends first.
constexpr BodyPart kCutOrder[] = {BodyPart::handLeft, BodyPart::handRight, BodyPart::footLeft, BodyPart::footRight,
                                  BodyPart::armLeft,  BodyPart::armRight,  BodyPart::legLeft,  BodyPart::legRight,
                                  BodyPart::head,     BodyPart::bodyUpper, BodyPart::bodyLower};

struct Timing {
    double worldUs = 0, stepUs = 0;  // medians
};

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

Timing timeSteps(kn::Engine& engine, kn::PhysicsWorld& world) {
    std::vector<double> whole, worldOnly;
    for (int i = 0; i < kTimedSteps; ++i) {
        const auto start = std::chrono::steady_clock::now();
        engine.runFrame(kStep);
        whole.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        worldOnly.push_back(world.lastStepStats().microseconds);
    }
    return {median(worldOnly), median(whole)};
}

float widestGapMm(const KT_Player& rig) {
    float widest = 0;
    for (const kn::Ref<kn::D6Joint>& joint : rig.playerJoints)
        if (joint) widest = std::max(widest, joint->widestAnchorGap() * 1000);
    return widest;
}

void run(kn::PhysicsWorld::JointSolve solve, const char* name) {
    kn::Engine engine{7};
    kn::PhysicsWorld& world = kn::PhysicsWorld::of(engine);
    world.setJointSolve(solve);
    nameFighterLayers();
    kn::Object& floor = engine.createObject("Floor");
    floor.transform().localPosition = {0, -0.25f, 0};
    floor.addComponent<kn::BoxCollider>().size = {20, 0.5f, 20};
    engine.createObject("Dismember_Container").tag = "Dismember";
    kn::Object& fighter = engine.spawn(fighterTemplate({}), {0, 0, 0}, kn::kIdentity);
    const KT_Player& rig = *fighter.getComponent<KT_Player>();
    for (int i = 0; i < kSettleSteps; ++i) engine.runFrame(kStep);

    const Timing before = timeSteps(engine, world);
    std::printf("%s joint solve\n  %-12s %9s %9s %8s\n  %-12s %9.1f %9.1f %8.2f\n", name, "cut", "world_us", "step_us",
                "gap_mm", "(none)", before.worldUs, before.stepUs, widestGapMm(rig));
    double worst = 0;
    for (BodyPart part : kCutOrder) {
        (rig.*entryOf(part).physics)->object().getComponent<KT_ImpactDetect>()->DismemberOnCommand();
        for (int i = 0; i < kFallSteps; ++i) engine.runFrame(kStep);
        const Timing after = timeSteps(engine, world);
        worst = std::max(worst, after.stepUs);
        std::printf("  %-12s %9.1f %9.1f %8.2f\n", std::string(objectNameOf(part)).c_str(), after.worldUs, after.stepUs,
                    widestGapMm(rig));
    }
    std::printf("sever %s: %.1f us a step before the first cut, at most %.1f us after any\n", name, before.stepUs, worst);
}

}  // namespace

int main() {
    run(kn::PhysicsWorld::JointSolve::Iterative, "iterative");
    run(kn::PhysicsWorld::JointSolve::Exact, "exact");
    return 0;
}
