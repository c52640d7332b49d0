/*
 * Turns the live fighters into plain status records and carries out the runner's knock-out and
 * sever commands. Each listing first drops the cached parts if the engine or its hierarchy
 * revision has changed, then walks the states, skips those not fully wired and fills one record
 * each from the hub's components, the cached parts and the fight record. The two commands share no
 * state with the lister: they start from a part and act through its fighter's hub or its own
 * sensor.
 */
#include "content/FighterReport.h"

#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/D6Joint.h"
#include "engine/physics/Joint.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "game/control/FightRecord.h"
#include "game/control/KT_ImpactDetect.h"
#include "game/fighter/KT_Dependencies.h"
#include "game/fighter/KT_Health.h"
#include "game/fighter/KT_Player.h"
#include "game/fighter/KT_Procedural.h"
#include "game/fighter/KT_State.h"

#include <algorithm>
#include <cmath>

namespace {

// How high a foot's lowest point (shin, shoe and toe: its colliders) stands above the ground
// straight below it; NaN with no ground within reach.
float liftOf(kn::Engine& engine, const kn::RigidBody& foot, const std::vector<const kn::Collider*>& colliders,
             kn::LayerMask ground) {
    // Starts at infinity so that the first collider replaces it. A lowest point at 0.08 m over a
    // floor at 0.02 m gives a lift of 0.06 m.
    float lowest = INFINITY;
    for (const kn::Collider* collider : colliders) lowest = std::min(lowest, collider->bounds().min.y);
    constexpr float kReach = 3;  // m below the foot's centre
    // The mask must leave out the fighter's own parts, or the ray, starting at the shin's centre,
    // could stop at the shoe below it.
    auto floor = kn::PhysicsWorld::of(engine).raycast(foot.position(), -kn::kUp, kReach, ground);
    return floor ? lowest - floor->point.y : NAN;
}

std::vector<const kn::Collider*> collidersOf(const kn::RigidBody* foot) {
    if (!foot) return {};
    auto found = foot->object().getComponentsInChildren<kn::Collider>();
    return {found.begin(), found.end()};
}

}  // namespace

// The returned reference stays good while other fighters are added, since map entries do not move,
// but not past the next clearing of the cache.
const FighterLister::Parts& FighterLister::partsOf(const KT_State& state) {
    auto kept = parts_.find(&state);
    if (kept != parts_.end()) return kept->second;
    Parts parts;
    for (const kn::Joint* joint : state.object().getComponentsInChildren<kn::Joint>()) parts.joints.push_back(joint);
    for (const kn::RigidBody* body : state.object().getComponentsInChildren<kn::RigidBody>()) parts.bodies.push_back(body);
    // There is no null check here: the caller has already passed over states without a hub or rig.
    const KT_Player& rig = *state.dependencies->player;
    parts.footLeft = collidersOf(rig.footLeftPhysics.get());
    parts.footRight = collidersOf(rig.footRightPhysics.get());
    return parts_.emplace(&state, std::move(parts)).first->second;
}

std::vector<FighterStatus> FighterLister::operator()(kn::Engine& engine) {
    // The keys and the kept parts are raw pointers, so the cache must go before any lookup once
    // the hierarchy has changed; a stale entry could point at destroyed joints or bodies.
    if (engine_ != &engine || revision_ != engine.hierarchyRevision()) {
        parts_.clear();
        engine_ = &engine;
        revision_ = engine.hierarchyRevision();
    }
    std::vector<FighterStatus> fighters;
    for (KT_State* state : engine.findComponents<KT_State>()) {
        KT_Dependencies* hub = state->dependencies.get();
        if (!hub || !hub->player || !hub->player->rootPhysics) continue;
        const Parts& parts = partsOf(*state);
        FighterStatus status;
        status.name = state->object().root().name;
        status.player = !state->isEnemy;
        status.alive = state->isAlive;
        status.active = state->active;
        status.balanced = state->balanced;
        status.knockedOut = state->isKnockedOut;
        status.hp = hub->health ? hub->health->playerHealth : 0;  // none before the fighter has hit points
        status.root = &hub->player->rootPhysics->object();
        status.lean = hub->procedural ? hub->procedural->leanDistance() : 0;
        // Its joints: those in its tree (a grab's too) and those of its parts cut off, which
        // still hold what hangs from them (a cut-off arm its hand).
        for (const kn::Joint* joint : parts.joints)
            status.maxJointGapMm = std::max(status.maxJointGapMm, joint->widestAnchorGap() * 1000);
        // A joint found both in the tree and in the rig is measured twice, which leaves a maximum
        // unchanged. A gap of 0.004 m reads as 4 mm.
        for (const kn::Ref<kn::D6Joint>& joint : hub->player->playerJoints)
            if (joint) status.maxJointGapMm = std::max(status.maxJointGapMm, joint->widestAnchorGap() * 1000);
        if (const KT_Procedural* procedural = hub->procedural.get()) {
            status.offBalance = procedural->isOffBalance();
            if (procedural->isSteppingLeft()) {
                status.stepping = FighterStatus::Step::Left;
                if (auto* foot = hub->player->footLeftPhysics.get())
                    status.stepLift = liftOf(engine, *foot, parts.footLeft, state->groundLayer);
            } else if (procedural->isSteppingRight()) {
                status.stepping = FighterStatus::Step::Right;
                if (auto* foot = hub->player->footRightPhysics.get())
                    status.stepLift = liftOf(engine, *foot, parts.footRight, state->groundLayer);
            }
        }
        // Only while it gets up is this read; the casts and the feet's colliders are a good part
        // of the listing.
        const KT_Player& rig = *hub->player;
        if (status.active && !status.balanced && rig.footLeftPhysics && rig.footRightPhysics)
            status.feetLift = std::min(liftOf(engine, *rig.footLeftPhysics, parts.footLeft, state->groundLayer),
                                       liftOf(engine, *rig.footRightPhysics, parts.footRight, state->groundLayer));
        // One infinite or NaN component clears the flag, and nothing sets it back in this record.
        for (const kn::RigidBody* body : parts.bodies) {
            const kn::Vec3 p = body->position(), v = body->velocity();
            for (int i = 0; i < 3; ++i)
                if (!std::isfinite(p[i]) || !std::isfinite(v[i])) status.bodiesFinite = false;
        }
        // Without a record the counts keep their zero defaults.
        if (const FightRecord* record = FightRecord::of(state->object())) {
            status.hitsTaken = record->hitsTaken;
            status.damageTaken = record->damageTaken;
            status.knockouts = record->knockouts;
            status.maxStrikeSpeed = record->maxStrikeSpeed;
            status.severed = record->severed;
        }
        fighters.push_back(status);
    }
    return fighters;
}

// The hub sits on the top object of the fighter's tree, so a piece such as a fist serves as well
// as a whole part.
bool knockOutFighter(kn::Object& part) {
    auto* hub = part.root().getComponent<KT_Dependencies>();
    if (!hub || !hub->state) return false;
    hub->state->KnockedOut();
    return true;
}

// The sensor is looked up on the object itself, so a fist or shoe, which is given none of its own,
// yields false.
bool severFighterPart(kn::Object& part) {
    auto* sensor = part.getComponent<KT_ImpactDetect>();
    if (!sensor || !sensor->severablePart()) return false;
    sensor->DismemberOnCommand();
    return true;
}
