#pragma once
// The input snapshot of a frame: keys and mouse buttons held, gone down and gone up during this
// frame, the pointer, the wheel and the touches, and the cursor's lock and visibility.
//
// Events reach it through one queue, whatever their source: the window's device (SDL) or the
// input script of a headless run both push InputEvents, and beginFrame (the first thing of a
// frame) applies them in order. A key pressed and released within one frame reads as gone down
// and gone up, but not held.
#include "engine/core/EngineModule.h"
#include "engine/core/Math.h"
#include "engine/input/InputDevice.h"
#include "engine/input/InputEvent.h"
#include "engine/input/Key.h"
#include "engine/input/Touch.h"

#include <bitset>
#include <memory>
#include <vector>

namespace kn {

class Engine;

class Input : public EngineModule {
public:
    // The engine's Input module, added if it has none yet.
    static Input& of(Engine& engine);

    // Queued; applied at the start of the next frame.
    void push(const InputEvent& event);
    void setDevice(std::unique_ptr<InputDevice> device);
    InputDevice* device() const { return device_.get(); }
    // Hands the device over, for a caller that must keep it alive beyond this module (other
    // modules still holding on to it while the engine takes them down).
    std::unique_ptr<InputDevice> takeDevice() { return std::move(device_); }
    // Collects the device's events into the queue now, for a loop that waits without running
    // frames (a minimised window).
    void pollDevice();

    void beginFrame() override;

    // --- keyboard ---
    bool key(Key k) const { return held(keysHeld_, int(k)); }
    bool keyDown(Key k) const { return held(keysDown_, int(k)); }
    bool keyUp(Key k) const { return held(keysUp_, int(k)); }
    bool anyKey() const { return keysHeld_.any() || buttonsHeld_.any(); }
    bool anyKeyDown() const { return keysDown_.any() || buttonsDown_.any(); }

    // --- mouse ---
    bool mouseButton(MouseButton b) const { return buttonsHeld_[int(b)]; }
    bool mouseButtonDown(MouseButton b) const { return buttonsDown_[int(b)]; }
    bool mouseButtonUp(MouseButton b) const { return buttonsUp_[int(b)]; }
    // Pixels from the window's top-left corner.
    Vec2 pointerPosition() const { return pointer_; }
    // Pixels moved during this frame (also while the cursor is locked and the position stays).
    Vec2 pointerDelta() const { return pointerDelta_; }
    // Wheel steps during this frame; y > 0 away from the user.
    Vec2 wheel() const { return wheel_; }

    // --- touch ---
    // Fingers down this frame, and those lifted during it (phase Ended) for this frame only.
    const std::vector<Touch>& touches() const { return touches_; }

    // --- cursor ---
    // A locked cursor is hidden and held in the window; the pointer only reports movement.
    // Losing the window's focus releases it until focus returns.
    void setCursorLocked(bool locked);
    bool cursorLocked() const { return cursorLocked_; }
    void setCursorVisible(bool visible);
    bool cursorVisible() const { return cursorVisible_; }

private:
    template <std::size_t N>
    static bool held(const std::bitset<N>& bits, int index) {
        return index >= 0 && index < int(N) && bits[std::size_t(index)];
    }
    void apply(const InputEvent& event);
    void press(int key);
    void release(int key);
    void pressButton(MouseButton b);
    void releaseButton(MouseButton b);
    void letGoOfEverything();
    Touch* touch(long long id);

    std::unique_ptr<InputDevice> device_;
    std::vector<InputEvent> queue_;
    std::bitset<kKeyCount> keysHeld_, keysDown_, keysUp_;
    std::bitset<kMouseButtonCount> buttonsHeld_, buttonsDown_, buttonsUp_;
    Vec2 pointer_{0}, pointerDelta_{0}, wheel_{0};
    std::vector<Touch> touches_;
    bool cursorLocked_ = false;
    bool cursorVisible_ = true;
};

}  // namespace kn
