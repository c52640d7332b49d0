#pragma once
// A puff of dust under a running fighter's foot each time the foot touches something other than
// the fighter itself.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"

class KT_Dependencies;

class KT_FootDust : public kn::Component {
public:
    kn::Ref<KT_Dependencies> dependencies;
    kn::Template dustParticle;  // the dust effect; none: no dust

    // m below the foot's origin where the puff starts: its sole. 0.4 suits a foot whose origin
    // is its ankle joint; a rig whose foot origin is elsewhere sets its own.
    float dustDrop = 0.4f;

    void onContactBegin(const kn::Contact& contact) override;
};
