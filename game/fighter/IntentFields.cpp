/*
 * Copies the steering fields of the live intent into the snapshot that the fighter's components
 * share for a physics step.
 */
#include "game/fighter/IntentFields.h"

const InputSnapshot& IntentFields::snapshot() {
    return stepSnapshot.get(engine(), [&] {
        // A field added to InputSnapshot must be listed here too, or its readers see only the
        // default. The initialisers have to keep the order in which the struct declares them.
        return InputSnapshot{.key_Inputs = key_Inputs,
                             .mouse_Inputs = mouse_Inputs,
                             .keyRun_Input = keyRun_Input,
                             .keyJump_Input = keyJump_Input,
                             .keyLook_Input = keyLook_Input,
                             .keyKneel_Input = keyKneel_Input,
                             .mouseLeft_input = mouseLeft_input,
                             .mouseRight_input = mouseRight_input,
                             .keyPunchLeft_Input = keyPunchLeft_Input,
                             .keyPunchRight_Input = keyPunchRight_Input,
                             .keyKickLeft_Input = keyKickLeft_Input,
                             .keyKickRight_Input = keyKickRight_Input,
                             .simpleAI = simpleAI};
    });
}
