#include "engine/ui/PanelGroup.h"

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace kn {

void PanelGroup::show(bool visible) {
    alpha = visible ? 1.0f : 0.0f;
    interactable = visible;
    blocksInput = visible;
}

PanelGroup::State PanelGroup::combine(State parent, const PanelGroup* group) {
    if (!group || !group->enabled()) return parent;
    State above = group->ignoreParentGroups ? State{} : parent;
    return {above.alpha * clamp01(group->alpha), above.interactable && group->interactable,
            above.blocksInput && group->blocksInput};
}

// From the top down: each level combines onto the state of the levels above it.
PanelGroup::State PanelGroup::of(const Object& o) {
    const State above = o.parent() ? of(*o.parent()) : State{};
    return combine(above, o.getComponent<PanelGroup>());
}

}  // namespace kn
