/*
 * Flips a switch and keeps its group consistent. Clicks and both setters go through apply, which
 * may refuse the change. Membership is stored on the toggles alone, so a group finds its members
 * by searching the engine's toggles at each call.
 */
#include "engine/ui/Toggle.h"

#include "engine/core/Engine.h"

namespace kn {

void Toggle::setIsOn(bool on) { apply(on, true); }

void Toggle::setIsOnWithoutNotify(bool on) { apply(on, false); }

void Toggle::apply(bool on, bool notify) {
    if (on == isOn_) return;
    ToggleGroup* inGroup = group.get();
    // This refusal covers the silent setter too.
    if (!on && inGroup && !inGroup->allowSwitchOff) return;
    isOn_ = on;
    // The others go off before this one's handlers run, so that a handler sees the group as
    // it now is.
    if (on && inGroup) {
        for (Toggle* other : inGroup->toggles())
            if (other != this && other->isOn_) {
                // Written directly, since apply would refuse to switch it off in a group that
                // needs one on.
                other->isOn_ = false;
                if (notify) other->onValueChanged.invoke(false);
            }
    }
    if (notify) onValueChanged.invoke(on);
}

void Toggle::onPointerClick(const PointerEvent&) {
    if (!isActiveAndEnabled() || !isInteractable()) return;
    bool before = isOn_;
    setIsOn(!isOn_);
    // A refused click leaves the state as it was and is not logged.
    if (isOn_ != before) record(isOn_ ? "toggle on" : "toggle off");
}

void Toggle::onLateUpdate() {
    Selectable::onLateUpdate();
    if (Graphic* mark = checkmark.get()) mark->fade = isOn_ ? 1.0f : 0.0f;
}

std::vector<Toggle*> ToggleGroup::toggles() const {
    std::vector<Toggle*> members;
    for (Toggle* t : engine().findComponents<Toggle>(true))
        if (t->group.get() == this) members.push_back(t);
    return members;
}

bool ToggleGroup::anyOn() const {
    for (Toggle* t : toggles())
        if (t->isOn()) return true;
    return false;
}

}  // namespace kn
