#include "engine/ui/PanelGroup.h"

#include "engine/core/Math.h"
#include "engine/core/Object.h"

#include <vector>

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

PanelGroup::State PanelGroup::of(const Object& o) {
    std::vector<const Object*> chain;
    for (const Object* at = &o; at; at = at->parent()) chain.push_back(at);
    State state;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) state = combine(state, (*it)->getComponent<PanelGroup>());
    return state;
}

}  // namespace kn
