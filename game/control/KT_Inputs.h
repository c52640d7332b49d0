#pragma once
// A fighter's input source. Each frame one source fills the intent fields (IntentFields.h),
// and every other fighter component reads them instead of a device. The source is chosen by
// two settings:
//   simpleAI       the simple AI: every opponent, and the main menu's demo fighter (isMainMenu)
//   isMobileMode   the on-screen controls, which write the fields from outside through
//                  KT_Mobile_Input; the component itself then writes nothing
//   neither        the keyboard and mouse
//
// The simple AI draws an action (a punch or kick of either side) and holds its flag for
// actionTime seconds, drawn from 0.5..1.5; releasing it lands the strike, and the next action
// is drawn actionTime later again. Its reset methods run as delayed calls.
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "game/fighter/IntentFields.h"

#include <cstdint>

class KT_Dependencies;

class KT_Inputs : public IntentFields {
public:
    kn::Ref<KT_Dependencies> dependencies;
    bool isMainMenu = false;    // the AI of the menu's demo fighter: attacks at random, never moves
    bool isMobileMode = false;  // the on-screen controls write the intent
    // m, from the fighter's pelvis to the tracked head: nearer than this the arena AI stands and
    // strikes, farther it walks up. 3 suits a body whose fists reach 3 m; a fighter template sets
    // its own body's reach, or its strikes are thrown at the air.
    float strikeDistance = 3;
    // m/s²: how fast the fighter slows once it stops walking, its soles sliding. The arena AI
    // walks up to its target only while the floor goes on as far ahead as it would slide. 3
    // suits soles of friction 0.3 (a walk at 5 m/s let go of slides 4 m).
    float stoppingDeceleration = 3;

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

    void onUpdate() override;

private:
    void KeyboardAndMouse();
    void SimpleAIMainMenu();
    void SimpleAIArena();
    void PerformAction();
    void WeaponSearch();

    float actionTime = 0;        // s: how long the current action's flag is held
    bool actionPerform = false;  // an action or its cool-down is running
};
