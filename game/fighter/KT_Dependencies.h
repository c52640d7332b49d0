#pragma once
// The hub of one fighter: a reference to each of its components, set by the fighter's template
// and never changed by code. Every fighter component keeps a reference to the hub and reaches
// its siblings only through it; a component on a body part finds the hub on the topmost object
// of its tree.
//
// The input source and the controller are reached through the parts of them that the body reads
// (IntentFields, ControllerFlags), so that the fighter's folder needs nothing of the control's.
//
// A reference reads empty while its component is not on the fighter: code that reads through it
// then takes the field's default and skips the call.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class IntentFields;
class KT_Camera;
class KT_State;
class KT_Player;
class ControllerFlags;
class KT_Procedural;
class KT_Health;
class KT_Dismemberment;
class KT_Weapons;
class KT_OutOfBounds;
class KT_Sound;

class KT_Dependencies : public kn::Component {
public:
    kn::Ref<IntentFields> inputs;       // the fighter's intent flags: its KT_Inputs
    kn::Ref<KT_Camera> playerCamera;    // the follow camera
    kn::Ref<KT_State> state;
    kn::Ref<KT_Player> player;          // the rig
    kn::Ref<ControllerFlags> controller;  // its KT_Controller
    kn::Ref<KT_Procedural> procedural;  // balance and gait
    kn::Ref<KT_Health> health;
    kn::Ref<KT_Dismemberment> dismember;
    kn::Ref<KT_Weapons> weapons;
    kn::Ref<KT_OutOfBounds> outOfBound;
    kn::Ref<KT_Sound> sound;

    // The hub of the fighter that object belongs to; none when its tree is not a fighter.
    static KT_Dependencies* of(const kn::Object& object);
};
