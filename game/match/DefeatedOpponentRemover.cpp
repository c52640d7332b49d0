/*
 * Polls the fighter's state each late update and schedules one delayed destruction of its whole
 * root object.
 */
#include "game/match/DefeatedOpponentRemover.h"

#include "engine/core/Engine.h"
#include "game/fighter/KT_State.h"

void DefeatedOpponentRemover::onLateUpdate() {
    const KT_State* state = object().getComponent<KT_State>();
    if (scheduled || !state || state->isAlive) return;
    scheduled = true;
    engine().destroy(object().root(), removeAfter);
}
