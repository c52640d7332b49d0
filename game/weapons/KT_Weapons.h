#pragma once
// A fighter's weapon handling: picking up, aiming, firing and dropping. Declared here with the
// fields the fighter body and the simple AI read; the behaviour comes with the weapons' own work,
// which sets and clears them. A fighter without it handles no weapons.
#include "engine/core/Component.h"

class KT_Weapons : public kn::Component {
public:
    bool shootingLeft = false;   // the left hand aims a gun
    bool shootingRight = false;  // the right hand aims a gun
    bool weaponAssignedLeft = false;   // the left hand holds a weapon
    bool weaponAssignedRight = false;  // the right hand holds a weapon
    bool simpleAIWeaponCheck = false;  // the simple AI's search for a weapon is under way
};
