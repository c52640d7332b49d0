#pragma once
// What a component implements to hear the pointer (the mouse's left button, or a finger) on
// its object. The UI sends a press to the nearest object under the pointer, or above it in the
// tree, that has receivers; drags and the release go to that same object wherever the pointer
// has moved, and a click follows the release when it happens over that object again.
#include "engine/core/Math.h"

namespace kn {

struct PointerEvent {
    static constexpr long long kMouse = -1;
    long long pointerId = kMouse;  // the mouse, or a touch's id
    Vec2 position{0};              // screen pixels, y down
    Vec2 pressPosition{0};         // where this press began
    Vec2 delta{0};                 // movement since the last event of this pointer
};

class PointerReceiver {
public:
    virtual ~PointerReceiver() = default;
    // A receiver that does not accept (a disabled button) still stops the pointer from reaching
    // what lies below it, but hears nothing.
    virtual bool acceptsPointer() const { return true; }
    virtual void onPointerEnter(const PointerEvent&) {}
    virtual void onPointerExit(const PointerEvent&) {}
    virtual void onPointerDown(const PointerEvent&) {}
    virtual void onPointerDrag(const PointerEvent&) {}
    virtual void onPointerUp(const PointerEvent&) {}
    virtual void onPointerClick(const PointerEvent&) {}
};

}  // namespace kn
