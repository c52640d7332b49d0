#pragma once
// A fighter's intent. Each frame one source fills the fields below, and every other fighter
// component reads them instead of a device. The source is chosen by two settings:
//   simpleAI       the simple AI: every opponent, and the main menu's demo fighter (isMainMenu)
//   isMobileMode   the on-screen controls, which write the fields from outside through
//                  KT_Mobile_Input; the component itself then writes nothing
//   neither        the keyboard and mouse
//
// The simple AI draws an action (a punch or kick of either side) and holds its flag for
// actionTime seconds, drawn from 0.5..1.5; releasing it lands the strike, and the next action
// is drawn actionTime later again. Its reset methods run as delayed calls.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/StepFact.h"
#include "game/control/InputSnapshot.h"

#include <cstdint>

class KT_Dependencies;

class KT_Inputs : public kn::Component {
public:
    kn::Ref<KT_Dependencies> dependencies;
    bool simpleAI = false;      // driven by the simple AI
    bool isMainMenu = false;    // the AI of the menu's demo fighter: attacks at random, never moves
    bool isMobileMode = false;  // the on-screen controls write the intent

    // --- intent ---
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

    // The on-screen buttons, as the relay names them.
    enum Buttons : std::int32_t {
        grabButton = 0,
        punchLeftButton = 1,
        punchRightButton = 2,
        kickLeftButton = 3,
        kickRightButton = 4,
        jumpButton = 5,
    };

    // The relay through which the on-screen controls reach the player's intent. KT_INPUT is
    // looked up again whenever its component has gone: the fighter tagged "Player", or else
    // an input component of its own on a new object "VQ Input Manager" that steers no one.
    class KT_Mobile_Input {
    public:
        static inline kn::Ref<KT_Inputs> KT_INPUT;
        static void RewriteAxis(kn::Vec2 pos);
        static void RewriteButtonPress(Buttons button, bool value);

    private:
        static void GetInputInstance();
    };

    // --- the simple AI's delayed calls ---
    void PunchLeft();
    void PunchRight();
    void KickLeft();
    void KickRight();
    void actionCoolDown();
    void AttemptWeaponPick();
    void EquipedLeft();
    void EquipedRight();

    // Whether an AI action or its cool-down is running, and how long its flag is held (s).
    bool isActionPerforming() const { return actionPerform; }
    float currentActionTime() const { return actionTime; }

    // The intent as the fighter's components read it this physics step (InputSnapshot.h).
    const InputSnapshot& snapshot();

    void onUpdate() override;

private:
    void KeyboardAndMouse();
    void SimpleAIMainMenu();
    void SimpleAIArena();
    void PerformAction();
    void WeaponSearch();

    float actionTime = 0;        // s: how long the current action's flag is held
    bool actionPerform = false;  // an action or its cool-down is running
    kn::StepFact<InputSnapshot> stepSnapshot;
};
