#pragma once
// A fighter's intent: the fields its input source (KT_Inputs) fills each frame and every other
// fighter component reads instead of a device. They live with the fighter, so that the body
// reads its source without knowing which one it is; the sources derive from this and fill it.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/StepFact.h"
#include "game/fighter/InputSnapshot.h"

class IntentFields : public kn::Component {
public:
    bool simpleAI = false;  // driven by the simple AI

    kn::Vec2 mouse_Inputs{0};   // pointer movement since the last frame, pixels: x right, y up
    kn::Vec2 key_Inputs{0};     // movement axes: x -1 left .. +1 right, y -1 back .. +1 forward
    bool mouseLeft_input = false;   // left hand reaches, and grabs while held
    bool mouseRight_input = false;  // right hand reaches, and grabs while held
    bool keyLeft_Input = false, keyRight_Input = false, keyForward_Input = false, keyBackward_Input = false;
    bool keyJump_Input = false;
    bool keyRun_Input = false;
    bool keyLook_Input = false;     // turn with the pointer instead of the movement direction
    bool keyKneel_Input = false;
    bool keyPunchLeft_Input = false, keyPunchRight_Input = false;  // charge while true; release strikes
    bool keyKickLeft_Input = false, keyKickRight_Input = false;
    bool keyEquipLeft_Input = false, keyEquipRight_Input = false;  // pick up or drop a weapon
    bool velocityModeChange_Input = false;
    bool slowMotion_Input = false;
    bool restart_Input = false;
    bool exit_Input = false;

    // The intent as the fighter's components read it this physics step (InputSnapshot.h).
    const InputSnapshot& snapshot();

private:
    kn::StepFact<InputSnapshot> stepSnapshot;
};
