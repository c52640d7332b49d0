// The keyboard-and-mouse source of KT_Inputs: held keys hold their flags, and some keys act
// once, for the frame in which they went down.
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "game/control/KT_Inputs.h"

#include <array>

namespace {

struct KeyFlag {
    kn::Key key;
    bool KT_Inputs::*flag;
};

constexpr std::array<KeyFlag, 11> kHeldKeys = {{
    {kn::Key::A, &KT_Inputs::keyLeft_Input},
    {kn::Key::D, &KT_Inputs::keyRight_Input},
    {kn::Key::W, &KT_Inputs::keyForward_Input},
    {kn::Key::S, &KT_Inputs::keyBackward_Input},
    {kn::Key::LeftShift, &KT_Inputs::keyRun_Input},
    {kn::Key::F, &KT_Inputs::keyLook_Input},
    {kn::Key::LeftCtrl, &KT_Inputs::keyKneel_Input},
    {kn::Key::Q, &KT_Inputs::keyPunchLeft_Input},
    {kn::Key::E, &KT_Inputs::keyPunchRight_Input},
    {kn::Key::Z, &KT_Inputs::keyKickLeft_Input},
    {kn::Key::C, &KT_Inputs::keyKickRight_Input},
}};

constexpr std::array<KeyFlag, 7> kPressedKeys = {{
    {kn::Key::Space, &KT_Inputs::keyJump_Input},
    {kn::Key::G, &KT_Inputs::keyEquipLeft_Input},
    {kn::Key::H, &KT_Inputs::keyEquipRight_Input},
    {kn::Key::N, &KT_Inputs::slowMotion_Input},
    {kn::Key::M, &KT_Inputs::velocityModeChange_Input},
    {kn::Key::R, &KT_Inputs::restart_Input},
    {kn::Key::Escape, &KT_Inputs::exit_Input},
}};

}  // namespace

void KT_Inputs::KeyboardAndMouse() {
    const kn::Input& input = kn::Input::of(engine());
    // 1.
    mouseLeft_input = input.mouseButton(kn::MouseButton::Left);
    mouseRight_input = input.mouseButton(kn::MouseButton::Right);
    // 2. Screen y grows downwards; the look input's y grows upwards.
    mouse_Inputs = input.pointerDelta() * kn::Vec2(1, -1);
    // 3.
    for (auto [key, flag] : kHeldKeys) this->*flag = input.key(key);
    // 4.
    for (auto [key, flag] : kPressedKeys) this->*flag = input.keyDown(key);
    // 5. Forward wins over back, left over right.
    key_Inputs.y = input.key(kn::Key::W) ? 1.0f : input.key(kn::Key::S) ? -1.0f : 0.0f;
    key_Inputs.x = input.key(kn::Key::A) ? -1.0f : input.key(kn::Key::D) ? 1.0f : 0.0f;
}
