#include "game/control/KT_Inputs.h"

void KT_Inputs::onUpdate() {
    if (simpleAI) {
        if (isMainMenu)
            SimpleAIMainMenu();
        else
            SimpleAIArena();
    } else if (!isMobileMode) {
        KeyboardAndMouse();
    }
}

const InputSnapshot& KT_Inputs::snapshot() {
    return stepSnapshot.get(engine(), [&] {
        return InputSnapshot{key_Inputs,     mouse_Inputs,    keyRun_Input, keyJump_Input,
                             keyLook_Input, keyKneel_Input, simpleAI};
    });
}
