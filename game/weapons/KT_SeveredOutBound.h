#pragma once
// On a body part: once the part is cut off (it hangs directly under the fighter's dismemberment
// container) and has fallen below the arena, it is switched off. Parts still on the body are
// the fighter's own fall-out recovery's to put back.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class KT_Dependencies;

class KT_SeveredOutBound : public kn::Component {
public:
    kn::Ref<KT_Dependencies> dependencies;
    float outOfBoundsHeight = -20;  // m, world height

    void onLateUpdate() override;

private:
    bool checkedTrigger = false;  // never set
};
