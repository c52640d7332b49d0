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

    static constexpr float kDustDrop = 0.4f;  // m below the foot's origin: the sole

    void onContactBegin(const kn::Contact& contact) override;
};
