#pragma once
// Cuts body parts off a fighter. Declared here with the fields the fighter state and the impact
// sensors read: the container that tells a severed part (one that hangs directly under it), and
// the contact speed and push of a severing blow. The sever operations come with the
// dismemberment's own work; until then no fighter carries this component.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace kn {
class Object;
}

class KT_Dismemberment : public kn::Component {
public:
    float dismemberForce = 5;            // N·s: the push a severing contact gives the struck part
    float dismemberRequiredForce = 350;  // m/s: contact speed at or above which a part is severed
    kn::Ref<kn::Object> dismemberContainer;  // the scene object that receives severed parts
};
