#pragma once
// A group over a panel and everything below it: its alpha fades them all, a group that is not
// interactable disables every control in it, and one that does not block input lets the
// pointer through to whatever lies beneath. Groups nest: alphas multiply, and a flag is on only
// when every group above agrees, unless a group ignores the ones above it.
//
// A hidden group (alpha 0) takes no pointer at all, whatever its flags: nobody can aim at what
// they cannot see.
#include "engine/core/Component.h"

namespace kn {

class Object;

class PanelGroup : public Component {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksInput = true;
    bool ignoreParentGroups = false;

    // Shown: alpha 1, interactable, blocking input. Hidden: alpha 0, neither.
    void show(bool visible);

    struct State {
        float alpha = 1;
        bool interactable = true;
        bool blocksInput = true;
        bool takesPointer() const { return blocksInput && alpha > 0; }
    };
    // The combined effect of the groups on o and above it.
    static State of(const Object& o);
    // The state of a child of an object in state parent, with group the child's own (or none).
    static State combine(State parent, const PanelGroup* group);
};

}  // namespace kn
