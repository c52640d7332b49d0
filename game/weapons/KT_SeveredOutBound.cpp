#include "game/weapons/KT_SeveredOutBound.h"

#include "engine/core/Object.h"
#include "game/fighter/KT_Dependencies.h"
#include "game/weapons/KT_Dismemberment.h"

void KT_SeveredOutBound::onLateUpdate() {
    if (transform().position().y >= outOfBoundsHeight || checkedTrigger) return;
    const KT_Dismemberment* dismember = dependencies ? dependencies->dismember.get() : nullptr;
    if (dismember && dismember->dismemberContainer && object().parent() == dismember->dismemberContainer.get())
        object().setActive(false);
}
