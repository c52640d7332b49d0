/*
 * Polls the on-screen stick and buttons each frame and passes their state through the relay to the
 * player's intent.
 */
#include "game/control/MobileRig.h"

#include "engine/ui/OnScreenStick.h"
#include "game/control/ButtonVirtual.h"
#include "game/control/KT_Inputs.h"

#include <utility>

void MobileRig::onUpdate() {
    using Relay = KT_Inputs::KT_Mobile_Input;
    if (joystick) Relay::RewriteAxis(joystick->direction());
    const std::pair<const kn::Ref<ButtonVirtual>&, KT_Inputs::Buttons> buttons[] = {
        {grabButton, KT_Inputs::grabButton},
        {punchLeftButton, KT_Inputs::punchLeftButton},
        {punchRightButton, KT_Inputs::punchRightButton},
        {kickLeftButton, KT_Inputs::kickLeftButton},
        {kickRightButton, KT_Inputs::kickRightButton},
        {jumpButton, KT_Inputs::jumpButton},
    };
    // Releases are written as well as presses, so a flag drops once its button is let go; an unset
    // button leaves its flag untouched.
    for (auto& [button, which] : buttons)
        if (button) Relay::RewriteButtonPress(which, button->IsPressed);
}
