#pragma once
// Where Input's events come from in a windowed run (SDL); headless runs have none and are fed
// through Input::push alone.

namespace kn {

class Input;

class InputDevice {
public:
    virtual ~InputDevice() = default;
    // Pushes every event that arrived since the last call into input.
    virtual void poll(Input& input) = 0;
    // Applies the cursor state the game asked for. The device may hold it back while the
    // window is not focused and apply it again when focus returns.
    virtual void applyCursor(bool locked, bool visible) = 0;
};

}  // namespace kn
