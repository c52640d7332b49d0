/*
 * Keeps a number within a range and turns pointer positions into that number. Presses and drags
 * pass through setFromPointer to setValue and apply, the one place that stores the value and
 * notifies. The fill and handle are moved in onLateUpdate from the current value, so silent
 * changes show as well.
 */
#include "engine/ui/Slider.h"

#include "engine/core/Object.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace kn {

float Slider::held(float v) const {
    // Sorting the limits lets minValue exceed maxValue; std::clamp is undefined when its lower
    // bound is the greater.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    return wholeNumbers ? std::round(v) : v;
}

float Slider::value() const { return held(value_); }

void Slider::setValue(float v) { apply(v, true); }

void Slider::setValueWithoutNotify(float v) { apply(v, false); }

void Slider::apply(float v, bool notify) {
    // Compares held values, so setting 12 on a slider already at its maximum of 10 notifies no
    // one.
    float before = value();
    value_ = held(v);
    if (notify && value_ != before) onValueChanged.invoke(value_);
}

float Slider::normalizedValue() const {
    if (maxValue == minValue) return 0;
    return clamp01((value() - minValue) / (maxValue - minValue));
}

// The pointer's place across the slider's own rectangle, from its left edge to its right.
void Slider::setFromPointer(Vec2 position) {
    RectTransform* own = object().getComponent<RectTransform>();
    if (!own || own->screenRect.width <= 0) return;
    const PixelRect& r = own->screenRect;
    float t = clamp01((position.x - r.x) / r.width);
    float before = value();
    // With a rectangle from x 100, 200 wide, a pointer at 150 gives t 0.25, so 2.5 on a 0 to 10
    // range.
    setValue(minValue + t * (maxValue - minValue));
    if (value() != before) {
        std::ostringstream what;
        what << "slider " << value();
        record(what.str());
    }
}

void Slider::onPointerDown(const PointerEvent& e) {
    Selectable::onPointerDown(e);
    setFromPointer(e.position);
}

void Slider::onPointerDrag(const PointerEvent& e) { setFromPointer(e.position); }

void Slider::onLateUpdate() {
    Selectable::onLateUpdate();
    float t = normalizedValue();
    if (RectTransform* fill = fillRect.get()) fill->anchorMax.x = t;
    if (RectTransform* handle = handleRect.get()) handle->anchorMin.x = handle->anchorMax.x = t;
}

}  // namespace kn
