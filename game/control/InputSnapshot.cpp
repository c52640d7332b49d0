/*
 * Returns a fighter's current input, or one shared default snapshot when it has no source.
 */
#include "game/control/InputSnapshot.h"

#include "game/control/KT_Inputs.h"
#include "game/fighter/KT_Dependencies.h"

const InputSnapshot& inputSnapshot(const KT_Dependencies& hub) {
    static const InputSnapshot kNoInput;
    KT_Inputs* inputs = hub.inputs.get();
    return inputs ? inputs->snapshot() : kNoInput;
}
