#pragma once
// One thing that happened at a keyboard, mouse or touch screen. Windowed runs translate SDL's
// events into these; headless runs get them from the input script. Input applies them in order
// at the start of the next frame.
#include "engine/core/Math.h"
#include "engine/input/Key.h"

namespace kn {

enum class MouseButton { Left, Middle, Right, X1, X2 };
constexpr int kMouseButtonCount = 5;

struct InputEvent {
    enum class Type {
        KeyDown,
        KeyUp,
        MouseDown,
        MouseUp,
        PointerMove,  // the mouse moved by delta; to position when absolute
        Wheel,        // delta.y > 0 away from the user, delta.x > 0 to the right
        TouchDown,
        TouchMove,
        TouchUp,
        FocusLost,    // everything held is let go: the window no longer hears its release
    };
    Type type = Type::KeyDown;
    Key key = Key::Unknown;
    MouseButton button = MouseButton::Left;
    Vec2 position{0};  // pixels from the top-left corner of the window
    Vec2 delta{0};
    bool absolute = true;  // PointerMove: position is where the pointer is now
    long long touchId = 0;

    static InputEvent keyDown(Key k) { return {.type = Type::KeyDown, .key = k}; }
    static InputEvent keyUp(Key k) { return {.type = Type::KeyUp, .key = k}; }
    static InputEvent mouseDown(MouseButton b) { return {.type = Type::MouseDown, .button = b, .absolute = false}; }
    static InputEvent mouseUp(MouseButton b) { return {.type = Type::MouseUp, .button = b, .absolute = false}; }
    static InputEvent pointerMovedBy(Vec2 d) { return {.type = Type::PointerMove, .delta = d, .absolute = false}; }
    static InputEvent wheel(Vec2 d) { return {.type = Type::Wheel, .delta = d}; }
};

}  // namespace kn
