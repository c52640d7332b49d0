#pragma once
// A thumb stick on the screen: press inside it and drag. Its direction has length at most 1,
// x to the right and y up, and is zero while no finger holds it. The knob follows the finger
// up to the edge of the stick's range.
#include "engine/core/Ref.h"
#include "engine/ui/PointerReceiver.h"
#include "engine/ui/RectTransform.h"

#include <optional>

namespace kn {

class OnScreenStick : public Component, public PointerReceiver {
public:
    float movementRange = 100;  // reference units from the centre at which the direction reaches 1
    Ref<RectTransform> knob;

    Vec2 direction() const { return direction_; }
    bool isHeld() const { return heldBy_.has_value(); }

    // The direction for a pointer at pointer when the stick's centre is at centre and its range
    // spans rangePixels, both in screen pixels (y down).
    static Vec2 directionFor(Vec2 centre, Vec2 pointer, float rangePixels);

    bool acceptsPointer() const override { return isActiveAndEnabled(); }
    void onPointerDown(const PointerEvent& e) override;
    void onPointerDrag(const PointerEvent& e) override;
    void onPointerUp(const PointerEvent& e) override;
    void onDisabled() override;

private:
    void follow(const PointerEvent& e);
    void release();
    Vec2 direction_{0};
    std::optional<long long> heldBy_;  // the pointer that holds it; a second finger is ignored
};

}  // namespace kn
