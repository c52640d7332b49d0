/*
 * Runs one intent source a frame; simpleAI takes precedence over isMobileMode.
 */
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
