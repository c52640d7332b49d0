#include "content/FighterReport.h"

#include "engine/core/Engine.h"
#include "engine/physics/Joint.h"
#include "engine/physics/RigidBody.h"
#include "game/control/FightRecord.h"
#include "game/fighter/KT_Dependencies.h"
#include "game/fighter/KT_Health.h"
#include "game/fighter/KT_Player.h"
#include "game/fighter/KT_State.h"

#include <algorithm>
#include <cmath>

std::vector<FighterStatus> listFighters(kn::Engine& engine) {
    std::vector<FighterStatus> fighters;
    for (KT_State* state : engine.findComponents<KT_State>()) {
        KT_Dependencies* hub = state->dependencies.get();
        if (!hub || !hub->player || !hub->player->rootPhysics) continue;
        FighterStatus status;
        status.name = state->object().root().name;
        status.player = !state->isEnemy;
        status.alive = state->isAlive;
        status.active = state->active;
        status.balanced = state->balanced;
        status.knockedOut = state->isKnockedOut;
        status.hp = hub->health ? hub->health->playerHealth : 0;  // none before the fighter has hit points
        status.root = &hub->player->rootPhysics->object();
        for (const kn::Joint* joint : state->object().getComponentsInChildren<kn::Joint>())
            status.maxJointGapMm = std::max(status.maxJointGapMm, joint->widestAnchorGap() * 1000);
        for (const kn::RigidBody* body : state->object().getComponentsInChildren<kn::RigidBody>()) {
            const kn::Vec3 p = body->position(), v = body->velocity();
            for (int i = 0; i < 3; ++i)
                if (!std::isfinite(p[i]) || !std::isfinite(v[i])) status.bodiesFinite = false;
        }
        if (const FightRecord* record = FightRecord::of(state->object())) {
            status.hitsTaken = record->hitsTaken;
            status.damageTaken = record->damageTaken;
            status.knockouts = record->knockouts;
            status.maxStrikeSpeed = record->maxStrikeSpeed;
        }
        fighters.push_back(status);
    }
    return fighters;
}
