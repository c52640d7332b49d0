// The simple AI of KT_Inputs, in its two variants: the main menu's demo fighter strikes at
// random on the spot; an arena fighter strikes its tracked opponent within strikeDistance,
// walks towards it within the head-tracking range, and looks for weapons while a hand is empty.
#include "engine/core/Engine.h"
#include "engine/physics/RigidBody.h"
#include "game/control/KT_Inputs.h"
#include "game/fighter/ControllerFlags.h"
#include "game/fighter/KT_Dependencies.h"
#include "game/fighter/KT_Player.h"
#include "game/fighter/KT_State.h"
#include "game/weapons/KT_Weapons.h"

namespace {

// A fighter without a state reads as alive and on its feet.
bool standing(const KT_Dependencies& fighter) {
    const KT_State* state = fighter.state.get();
    return !state || (state->isAlive && !state->isKnockedOut);
}

kn::Vec3 horizontalDirection(kn::Vec3 v) {
    v.y = 0;
    float length = glm::length(v);
    return length > 0.00001f ? v / length : kn::Vec3(0);
}

}  // namespace

void KT_Inputs::SimpleAIMainMenu() {
    // 1.
    if (actionPerform) return;
    PerformAction();  // 2, 3.
}

void KT_Inputs::SimpleAIArena() {
    // 1. Not while down, nor without a target: every field keeps its value.
    if (!dependencies || !standing(*dependencies)) return;
    ControllerFlags* controller = dependencies->controller.get();
    const KT_Player* player = dependencies->player.get();
    if (!controller || !controller->trackObject || !player || !player->rootPhysics) return;
    kn::Object& target = *controller->trackObject;

    // 2.
    const KT_Dependencies* opponent = KT_Dependencies::of(target);
    if (opponent && standing(*opponent)) {
        kn::Vec3 root = player->rootPhysics->position();
        float distance = glm::distance(root, target.transform().position());
        // 2.1 Attack.
        if (!actionPerform && distance < strikeDistance) PerformAction();
        // 2.2 Approach: straight at the target. Walking where the pelvis faces instead, two AI
        //     fighters circle each other for ever: the facing lags the turn to the target by
        //     about a quarter of a second (the root's pull and the smoothed direction), and at
        //     walking speed that lag settles at a right angle, an orbit 1.7 m across.
        if (distance > strikeDistance && distance < controller->headTrackDistance) {
            controller->moveDir = horizontalDirection(target.transform().position() - root);
            key_Inputs.y = 1;
        } else {
            controller->moveDir = kn::Vec3(0);
            key_Inputs.y = 0;
        }
    } else {
        // 3.
        controller->moveDir = kn::Vec3(0);
        key_Inputs.y = 0;
    }
    // 4.
    WeaponSearch();
}

// Steps 2 and 3 of the main-menu variant, which the arena variant shares.
void KT_Inputs::PerformAction() {
    actionPerform = true;
    int action = engine().random().range(0, 4);
    actionTime = engine().random().range(0.5f, 1.5f);
    switch (action) {
        case 0: keyPunchLeft_Input = true; invoke(&KT_Inputs::PunchLeft, actionTime); break;
        case 1: keyPunchRight_Input = true; invoke(&KT_Inputs::PunchRight, actionTime); break;
        case 2: keyKickLeft_Input = true; invoke(&KT_Inputs::KickLeft, actionTime); break;
        case 3: keyKickRight_Input = true; invoke(&KT_Inputs::KickRight, actionTime); break;
    }
}

void KT_Inputs::WeaponSearch() {
    KT_Weapons* weapons = dependencies->weapons.get();
    if (!weapons) return;  // no weapon handling
    // Nothing more while a search runs or both hands are armed; a single empty hand still searches.
    if (weapons->simpleAIWeaponCheck || (weapons->weaponAssignedLeft && weapons->weaponAssignedRight)) return;
    weapons->simpleAIWeaponCheck = true;
    invoke(&KT_Inputs::AttemptWeaponPick, engine().random().range(0.1f, 0.3f));
}

// ---------------------------------------------------------------- delayed calls

void KT_Inputs::PunchLeft() {
    keyPunchLeft_Input = false;
    invoke(&KT_Inputs::actionCoolDown, actionTime);
}

void KT_Inputs::PunchRight() {
    keyPunchRight_Input = false;
    invoke(&KT_Inputs::actionCoolDown, actionTime);
}

void KT_Inputs::KickLeft() {
    keyKickLeft_Input = false;
    invoke(&KT_Inputs::actionCoolDown, actionTime);
}

void KT_Inputs::KickRight() {
    keyKickRight_Input = false;
    invoke(&KT_Inputs::actionCoolDown, actionTime);
}

void KT_Inputs::actionCoolDown() { actionPerform = false; }

void KT_Inputs::AttemptWeaponPick() {
    KT_Weapons* weapons = dependencies ? dependencies->weapons.get() : nullptr;
    if (!weapons) return;
    float pulse = engine().time().smoothDeltaTime();
    if (!weapons->weaponAssignedLeft) {
        keyEquipLeft_Input = true;
        invoke(&KT_Inputs::EquipedLeft, pulse);
    } else if (!weapons->weaponAssignedRight) {
        keyEquipRight_Input = true;
        invoke(&KT_Inputs::EquipedRight, pulse);
    }
    weapons->simpleAIWeaponCheck = false;
}

void KT_Inputs::EquipedLeft() { keyEquipLeft_Input = false; }

void KT_Inputs::EquipedRight() { keyEquipRight_Input = false; }
