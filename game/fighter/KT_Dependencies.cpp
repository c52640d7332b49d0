/*
 * Finds a fighter's hub by looking on its tree's root.
 */
#include "game/fighter/KT_Dependencies.h"

#include "engine/core/Object.h"

KT_Dependencies* KT_Dependencies::of(const kn::Object& object) {
    return const_cast<kn::Object&>(object).root().getComponent<KT_Dependencies>();
}
