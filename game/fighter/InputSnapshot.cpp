/*
 * Chooses between the source's snapshot and a static default one, so the returned reference
 * outlives the call.
 */
#include "game/fighter/InputSnapshot.h"

#include "game/fighter/IntentFields.h"
#include "game/fighter/KT_Dependencies.h"

const InputSnapshot& inputSnapshot(const KT_Dependencies& hub) {
    static const InputSnapshot kNoInput;
    IntentFields* inputs = hub.inputs.get();
    return inputs ? inputs->snapshot() : kNoInput;
}
