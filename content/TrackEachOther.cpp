/*
 * Gives each fighter's controller the other's head to look at; the two directions are checked
 * separately, so a missing controller or health skips only that half.
 */
#include "content/TrackEachOther.h"

#include "game/fighter/ControllerFlags.h"
#include "game/fighter/KT_Dependencies.h"
#include "game/fighter/KT_Health.h"

void trackEachOther(KT_Dependencies& one, KT_Dependencies& other) {
    ControllerFlags* oneController = one.controller.get();
    ControllerFlags* otherController = other.controller.get();
    if (oneController && other.health) oneController->AddGo(other.health->head.get());
    if (otherController && one.health) otherController->AddGo(one.health->head.get());
}
