#include "game/weapons/KT_SeveredOutBound.h"

#include "engine/core/Object.h"
#include "game/fighter/KT_Dependencies.h"
#include "game/weapons/KT_Dismemberment.h"

// Whether the part hangs from the container is asked first: a part's world height walks up its
// whole chain of parents, and most parts, every frame, are still on their fighter.
void KT_SeveredOutBound::onLateUpdate() {
    if (checkedTrigger) return;
    const KT_Dismemberment* dismember = dependencies ? dependencies->dismember.get() : nullptr;
    if (!dismember || !dismember->dismemberContainer || object().parent() != dismember->dismemberContainer.get()) return;
    if (transform().position().y >= outOfBoundsHeight) return;
    object().setActive(false);
}
