/*
 * Looks up a fight record through the root of an object's tree.
 */
#include "game/control/FightRecord.h"

#include "engine/core/Object.h"

FightRecord* FightRecord::of(const kn::Object& object) {
    return const_cast<kn::Object&>(object).root().getComponent<FightRecord>();
}
