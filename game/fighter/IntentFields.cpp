#include "game/fighter/IntentFields.h"

const InputSnapshot& IntentFields::snapshot() {
    return stepSnapshot.get(engine(), [&] {
        return InputSnapshot{key_Inputs,     mouse_Inputs,    keyRun_Input, keyJump_Input,
                             keyLook_Input, keyKneel_Input, simpleAI};
    });
}
