#pragma once
// What a fighter's components read of its input source during a physics step: the movement and
// pointer axes and the held keys that steer the body. The source writes its intent in frames, so
// within a step it stands still; the snapshot is taken by the step's first reader and shared.
#include "engine/core/Math.h"

class KT_Dependencies;

struct InputSnapshot {
    kn::Vec2 key_Inputs{0};    // movement axes
    kn::Vec2 mouse_Inputs{0};  // pointer movement since the last frame
    bool keyRun_Input = false;
    bool keyJump_Input = false;
    bool keyLook_Input = false;
    bool keyKneel_Input = false;
    bool mouseLeft_input = false;   // reach with the left arm
    bool mouseRight_input = false;
    bool keyPunchLeft_Input = false, keyPunchRight_Input = false;  // charge while held, strike on release
    bool keyKickLeft_Input = false, keyKickRight_Input = false;
    bool simpleAI = false;  // the source is the simple AI
};

// The fighter's input snapshot; a fighter without an input source reads as no input at all.
const InputSnapshot& inputSnapshot(const KT_Dependencies& hub);
