#pragma once
// Keyboard keys by their place on the keyboard (USB HID usage codes, which are also SDL's
// scancodes), so that W, A, S, D stay under the left hand on every layout.
#include <optional>
#include <string>
#include <string_view>

namespace kn {

enum class Key : int {
    Unknown = 0,
    A = 4, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Num1 = 30, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9, Num0,
    Return = 40, Escape, Backspace, Tab, Space, Minus, Equals, LeftBracket, RightBracket, Backslash,
    Semicolon = 51, Apostrophe, Grave, Comma, Period, Slash, CapsLock,
    F1 = 58, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    PrintScreen = 70, ScrollLock, Pause, Insert, Home, PageUp, Delete, End, PageDown,
    Right = 79, Left, Down, Up,
    KeypadDivide = 84, KeypadMultiply, KeypadMinus, KeypadPlus, KeypadEnter,
    Keypad1 = 89, Keypad2, Keypad3, Keypad4, Keypad5, Keypad6, Keypad7, Keypad8, Keypad9, Keypad0,
    LeftCtrl = 224, LeftShift, LeftAlt, LeftGui, RightCtrl, RightShift, RightAlt, RightGui,
};

// Every code below this is a valid Key, named or not.
constexpr int kKeyCount = 512;

// The key with SDL's name for it ("W", "Space", "Left Shift", "F9"), in any letter case;
// none for a name SDL does not know.
std::optional<Key> keyFromName(std::string_view name);
// SDL's name of a key; empty for one without a name.
std::string keyName(Key key);

}  // namespace kn
