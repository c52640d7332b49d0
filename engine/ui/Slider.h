#pragma once
// A value between a minimum and a maximum, shown as a bar that fills from the left, and set by
// pressing and dragging across the slider. Health bars are sliders nobody can drag.
#include "engine/core/Ref.h"
#include "engine/ui/Event.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace kn {

class Slider : public Selectable {
public:
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    Ref<RectTransform> fillRect;    // its right anchor follows the value
    Ref<RectTransform> handleRect;  // its anchors follow the value
    Event<float> onValueChanged;

    // Always within the range, also after the range has changed.
    float value() const;
    // Held to the range (and rounded for whole numbers); handlers hear a change.
    void setValue(float v);
    void setValueWithoutNotify(float v);
    // 0 at the minimum, 1 at the maximum.
    float normalizedValue() const;

    void onPointerDown(const PointerEvent& e) override;
    void onPointerDrag(const PointerEvent& e) override;
    void onLateUpdate() override;

private:
    float held(float v) const;
    void apply(float v, bool notify);
    void setFromPointer(Vec2 position);
    float value_ = 0;
};

}  // namespace kn
