#pragma once
// A fighter's own statistics, on its root object: the damage of its fists and feet, read by the
// fighter it strikes, and the bonuses it adds once, before its first frame, to its own punch and
// kick force, knock-out resistance and hit points.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class KT_Controller;
class KT_Health;
class KT_State;

class CharacterStats : public kn::Component {
public:
    float punchDamage = 0;    // hit points a blow of this fighter's fist or held weapon takes
    float kickDamage = 0;     // the same for its foot or shoe
    float addKickForce = 0;   // added once to the controller's kickForce
    float addPunchForce = 0;  // added once to the controller's punchForce
    float addResistance = 0;  // m/s added once to the state's impactRequiredKo
    float addMaxHp = 0;       // added once to the hit points and their ceiling
    float addSpeed = 0;       // the controller's walking speed, taken before the first frame; shown only

    kn::Ref<KT_Health> characterHealth;
    kn::Ref<KT_Controller> characterController;
    kn::Ref<KT_State> characterState;

    void onStart() override;
};
