#pragma once
// An on/off switch: a click flips it. Its checkmark graphic shows while it is on. In a toggle
// group, switching one on switches the others off.
#include "engine/core/Ref.h"
#include "engine/ui/Event.h"
#include "engine/ui/Selectable.h"

namespace kn {

class ToggleGroup;

class Toggle : public Selectable {
public:
    Ref<Graphic> checkmark;
    Ref<ToggleGroup> group;
    Event<bool> onValueChanged;

    bool isOn() const { return isOn_; }
    // Handlers hear every change; setting the value it already has changes nothing. Switching
    // off the one toggle that is on in a group that needs one on is refused.
    void setIsOn(bool on);
    void setIsOnWithoutNotify(bool on);

    void onPointerClick(const PointerEvent&) override;
    void onLateUpdate() override;

private:
    void apply(bool on, bool notify);
    bool isOn_ = false;
};

class ToggleGroup : public Component {
public:
    // May every toggle be off? When not, the toggle that is on stays on when clicked.
    bool allowSwitchOff = false;

    // The group's toggles in the scene, in the order they were made.
    std::vector<Toggle*> toggles() const;
    bool anyOn() const;
};

}  // namespace kn
