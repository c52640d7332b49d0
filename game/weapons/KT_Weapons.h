#pragma once
// A fighter's weapon handling: picking up, aiming, firing and dropping. Declared here with the
// fields the fighter body reads; the behaviour comes with the weapons' own work.
#include "engine/core/Component.h"

class KT_Weapons : public kn::Component {
public:
    bool shootingLeft = false;   // the left hand aims a gun
    bool shootingRight = false;  // the right hand aims a gun
};
