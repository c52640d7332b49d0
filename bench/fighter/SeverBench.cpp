// The cost of cutting: one fighter of the template loses all eleven parts one after another, and
// after each cut, once the parts have fallen and come to rest, the physics steps are timed again,
// on both joint solves. Each cut frees one joint from its body, so the tree the joints form is
// rebuilt smaller; the steps should cost no more than before the first cut, every joint left
// holding should still be solved in a tree, and the joints left (a cut-off arm still holds its
// hand) should stay closed.
//
// The fighter is knocked out dead and left to lie still before the first timing, so that every
// row times a fighter lying on the floor: the fourth cut (the second foot, after both hands) kills
// it and lays it down anyway, and lying costs more than standing awake (more of its bodies touch
// the floor, and each touching body of a tree takes its share of the tree contacts' work). Bodies
// at rest sleep: a dead fighter's body, lying still for a second, and the parts cut off it once
// they lie still, cost next to nothing until something wakes them, and what a cut adds, the
// contacts of the pieces on the floor, goes to sleep with them. So each row waits, after the cut
// and its quarter second of falling, until every part of the fighter sleeps or has rolled off
// the floor (at most thirty seconds; its column says how long, "-" when something still moved
// after thirty), and then times: the rows compare what lies on the floor, not the falls. A part
// that does not come to rest keeps its island awake, and its row costs what that island costs
// awake: round parts roll on with nothing but their angular drag to slow them (a cut-off hand
// knocked by a falling leg rolled at 0.28 m/s, 5 rad/s, for half a minute).
//
// Per solve it prints a row per cut: the median world step and whole step (µs, over 300 steps),
// the widest any of the fighter's joints has opened so far, the bodies in the world, those of
// them asleep and the pairs of colliders touching (means over the steps timed; a cut-off arm or
// leg rolls away and is switched off once it has fallen off the floor), the seconds the parts
// took to come to rest, and the joints solved in trees against the joints on awake bodies that
// hold anything, at the timed step with the most left out ("-" under the iterative solve, which
// has no trees). The iterative solve holds joints only as well as its sweeps converge, and a fall
// is where they do not: its gap column shows what the knock-out fall opened (13 mm at an elbow as
// the fighter lands; a fighter standing when its second foot was cut fell on its arm onto its
// cut-off hand and opened the shoulder 30 mm), where the exact solve keeps every joint within
// 0.1 mm. It ends with one line:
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
#include "game/fighter/KT_State.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr float kStep = kn::Time::kPhysicsStep;
constexpr int kSettleSteps = 50;
constexpr int kLieDownSteps = 250;  // the knocked-out fighter has fallen and lies still well within this
constexpr int kFallSteps = 12;
constexpr int kMostRestSteps = 1500;  // thirty seconds
constexpr int kTimedSteps = 300;

// Cut so that each cut leaves the rest jointed as long as possible: the ends first.
constexpr BodyPart kCutOrder[] = {BodyPart::handLeft, BodyPart::handRight, BodyPart::footLeft, BodyPart::footRight,
                                  BodyPart::armLeft,  BodyPart::armRight,  BodyPart::legLeft,  BodyPart::legRight,
                                  BodyPart::head,     BodyPart::bodyUpper, BodyPart::bodyLower};

struct Timing {
    double worldUs = 0, stepUs = 0;  // medians
    double bodies = 0, sleeping = 0, contactPairs = 0;  // means
    int restSteps = -1;  // until every part slept; -1: not within kMostRestSteps
    int treeJoints = 0, jointsWithRows = 0;  // at the step with the most joints left out of the trees
};

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

Timing timeSteps(kn::Engine& engine, kn::PhysicsWorld& world) {
    std::vector<double> whole, worldOnly;
    Timing t;
    int mostLeftOut = -1;
    for (int i = 0; i < kTimedSteps; ++i) {
        const auto start = std::chrono::steady_clock::now();
        engine.runFrame(kStep);
        whole.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        const kn::PhysicsStepStats& stats = world.lastStepStats();
        worldOnly.push_back(stats.microseconds);
        t.bodies += stats.bodies;
        t.sleeping += stats.sleepingBodies;
        t.contactPairs += stats.contactPairs;
        if (stats.jointsWithRows - stats.treeJoints > mostLeftOut) {
            mostLeftOut = stats.jointsWithRows - stats.treeJoints;
            t.treeJoints = stats.treeJoints;
            t.jointsWithRows = stats.jointsWithRows;
        }
    }
    t.worldUs = median(worldOnly);
    t.stepUs = median(whole);
    t.bodies /= kTimedSteps;
    t.sleeping /= kTimedSteps;
    t.contactPairs /= kTimedSteps;
    return t;
}

// Asleep, or switched off having fallen off the floor.
bool allAsleep(const KT_Player& rig) {
    return std::all_of(std::begin(kBodyParts), std::end(kBodyParts), [&](const BodyPartEntry& e) {
        const kn::RigidBody& body = *(rig.*e.physics);
        return body.isSleeping() || !body.isActiveAndEnabled();
    });
}

// Steps until every part of the fighter sleeps, at most kMostRestSteps; the steps it took, or -1.
int comeToRest(kn::Engine& engine, const KT_Player& rig) {
    for (int i = 0; i < kMostRestSteps; ++i) {
        if (allAsleep(rig)) return i;
        engine.runFrame(kStep);
    }
    return allAsleep(rig) ? kMostRestSteps : -1;
}

Timing restThenTime(kn::Engine& engine, kn::PhysicsWorld& world, const KT_Player& rig) {
    const int rest = comeToRest(engine, rig);
    Timing t = timeSteps(engine, world);
    t.restSteps = rest;
    return t;
}

float widestGapMm(const KT_Player& rig) {
    float widest = 0;
    for (const kn::Ref<kn::D6Joint>& joint : rig.playerJoints)
        if (joint) widest = std::max(widest, joint->widestAnchorGap() * 1000);
    return widest;
}

void printRow(const char* cut, const Timing& t, const KT_Player& rig, bool trees) {
    const std::string inTrees = trees ? std::to_string(t.treeJoints) + "/" + std::to_string(t.jointsWithRows) : "-";
    char rest[16] = "-";
    if (t.restSteps >= 0) std::snprintf(rest, sizeof rest, "%.2f", t.restSteps * kStep);
    std::printf("  %-12s %9.1f %9.1f %8.2f %7.1f %7.1f %6.1f %7s %11s\n", cut, t.worldUs, t.stepUs, widestGapMm(rig),
                t.bodies, t.sleeping, t.contactPairs, rest, inTrees.c_str());
}

void run(kn::PhysicsWorld::JointSolve solve, const char* name) {
    kn::Engine engine{7};
    kn::PhysicsWorld& world = kn::PhysicsWorld::of(engine);
    world.setJointSolve(solve);
    const bool trees = solve == kn::PhysicsWorld::JointSolve::Exact;
    nameFighterLayers();
    kn::Object& floor = engine.createObject("Floor");
    floor.transform().localPosition = {0, -0.25f, 0};
    floor.addComponent<kn::BoxCollider>().size = {20, 0.5f, 20};
    engine.createObject("Dismember_Container").tag = "Dismember";
    kn::Object& fighter = engine.spawn(fighterTemplate({}), {0, 0, 0}, kn::kIdentity);
    const KT_Player& rig = *fighter.getComponent<KT_Player>();
    for (int i = 0; i < kSettleSteps; ++i) engine.runFrame(kStep);

    // Knocked out by a blow from the front, dead so that it never gets up (and shows no stars).
    KT_State& state = *fighter.getComponent<KT_State>();
    state.isAlive = false;
    state.impactDir = {0, 0, -1};
    state.KnockedOut();
    for (int i = 0; i < kLieDownSteps; ++i) engine.runFrame(kStep);

    const Timing before = restThenTime(engine, world, rig);
    std::printf("%s joint solve, the fighter lying knocked out\n  %-12s %9s %9s %8s %7s %7s %6s %7s %11s\n", name, "cut",
                "world_us", "step_us", "gap_mm", "bodies", "asleep", "pairs", "rest_s", "tree_joints");
    printRow("(none)", before, rig, trees);
    double worst = 0;
    for (BodyPart part : kCutOrder) {
        (rig.*entryOf(part).physics)->object().getComponent<KT_ImpactDetect>()->DismemberOnCommand();
        for (int i = 0; i < kFallSteps; ++i) engine.runFrame(kStep);
        const Timing after = restThenTime(engine, world, rig);
        worst = std::max(worst, after.stepUs);
        printRow(std::string(objectNameOf(part)).c_str(), after, rig, trees);
    }
    std::printf("sever %s: %.1f us a step before the first cut, at most %.1f us after any\n", name, before.stepUs, worst);
}

}  // namespace

int main() {
    run(kn::PhysicsWorld::JointSolve::Iterative, "iterative");
    run(kn::PhysicsWorld::JointSolve::Exact, "exact");
    return 0;
}
