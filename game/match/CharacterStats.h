#pragma once
// A fighter's own statistics, on its root object. Declared here with the two values the struck
// fighter's state reads; the bonuses and their set-up come with the statistics' own work.
#include "engine/core/Component.h"

class CharacterStats : public kn::Component {
public:
    float punchDamage = 0;  // hit points a blow of this fighter's fist or held weapon takes
    float kickDamage = 0;   // the same for its foot or shoe
};
