/*
 * Turns queued events into the state a frame reads. beginFrame polls the device, clears what
 * belonged to the last frame and then applies the queue in order. Held bits carry over between
 * frames, while the down and up bits are set only when a held bit changes, so a repeated press
 * makes no second down.
 */
#include "engine/input/Input.h"

#include "engine/core/Engine.h"

#include <algorithm>

namespace kn {

Input& Input::of(Engine& engine) {
    if (auto* input = engine.module<Input>()) return *input;
    return engine.addModule<Input>();
}

void Input::push(const InputEvent& event) { queue_.push_back(event); }

void Input::setDevice(std::unique_ptr<InputDevice> device) {
    device_ = std::move(device);
    // Hands over the cursor state asked for so far, so a lock requested before there was a device
    // still takes effect.
    if (device_) device_->applyCursor(cursorLocked_, cursorVisible_);
}

void Input::pollDevice() {
    if (device_) device_->poll(*this);
}

void Input::beginFrame() {
    // Polling only fills the queue, so it can come before the clearing below, and what has just
    // arrived counts in this frame.
    pollDevice();
    keysDown_.reset();
    keysUp_.reset();
    buttonsDown_.reset();
    buttonsUp_.reset();
    pointerDelta_ = Vec2(0);
    wheel_ = Vec2(0);
    // A touch that ended in the last beginFrame has been readable for one whole frame and goes
    // now. This must come before the loop below, which would turn Ended into Stationary.
    std::erase_if(touches_, [](const Touch& t) { return t.phase == Touch::Phase::Ended; });
    for (Touch& t : touches_) {
        t.phase = Touch::Phase::Stationary;
        t.delta = Vec2(0);
    }
    auto events = std::move(queue_);
    // A moved-from vector has unspecified contents; clearing makes it surely empty.
    queue_.clear();
    for (const InputEvent& event : events) apply(event);
}

void Input::apply(const InputEvent& e) {
    using Type = InputEvent::Type;
    switch (e.type) {
    case Type::KeyDown: press(int(e.key)); break;
    case Type::KeyUp: release(int(e.key)); break;
    case Type::MouseDown:
        if (e.absolute) pointer_ = e.position;
        pressButton(e.button);
        break;
    case Type::MouseUp:
        if (e.absolute) pointer_ = e.position;
        releaseButton(e.button);
        break;
    case Type::PointerMove:
        // Without an absolute position the pointer is carried along by the delta. Deltas add up
        // over the frame: moves of 3 and 4 pixels read as 7.
        pointer_ = e.absolute ? e.position : pointer_ + e.delta;
        pointerDelta_ += e.delta;
        break;
    case Type::Wheel: wheel_ += e.delta; break;
    case Type::TouchDown:
        if (Touch* t = touch(e.touchId)) {
            // A finger lifted and put down again within one frame: the new touch wins.
            *t = {e.touchId, e.position, Vec2(0), Touch::Phase::Began};
        } else {
            touches_.push_back({e.touchId, e.position, Vec2(0), Touch::Phase::Began});
        }
        break;
    case Type::TouchMove:
        if (Touch* t = touch(e.touchId)) {
            // Measured from the last known position, so several moves sum up: x going 10, 14, 20
            // within a frame gives 4 + 6 = 10.
            t->delta += e.position - t->position;
            t->position = e.position;
            // A touch that began in this frame stays Began even if it also moved, so that its
            // start is not missed.
            if (t->phase == Touch::Phase::Stationary) t->phase = Touch::Phase::Moved;
        }
        break;
    case Type::TouchUp:
        if (Touch* t = touch(e.touchId)) {
            t->delta += e.position - t->position;
            t->position = e.position;
            t->phase = Touch::Phase::Ended;
        }
        break;
    case Type::FocusLost: letGoOfEverything(); break;
    }
}

void Input::press(int key) {
    // Code 0 is Key::Unknown and is never recorded. The range check protects the bitsets, whose
    // operator[] does no checking.
    if (key <= 0 || key >= kKeyCount || keysHeld_[key]) return;
    keysHeld_[key] = true;
    keysDown_[key] = true;
}

void Input::release(int key) {
    if (key <= 0 || key >= kKeyCount || !keysHeld_[key]) return;
    keysHeld_[key] = false;
    keysUp_[key] = true;
}

void Input::pressButton(MouseButton b) {
    if (buttonsHeld_[int(b)]) return;
    buttonsHeld_[int(b)] = true;
    buttonsDown_[int(b)] = true;
}

void Input::releaseButton(MouseButton b) {
    if (!buttonsHeld_[int(b)]) return;
    buttonsHeld_[int(b)] = false;
    buttonsUp_[int(b)] = true;
}

void Input::letGoOfEverything() {
    // Going through release gives keyUp to just the keys that were held.
    for (int k = 1; k < kKeyCount; ++k) release(k);
    for (int b = 0; b < kMouseButtonCount; ++b) releaseButton(MouseButton(b));
    for (Touch& t : touches_) t.phase = Touch::Phase::Ended;
}

Touch* Input::touch(long long id) {
    auto it = std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.id == id; });
    // The pointer is good only until touches_ next grows or shrinks, so use it at once.
    return it == touches_.end() ? nullptr : &*it;
}

void Input::setCursorLocked(bool locked) {
    cursorLocked_ = locked;
    if (device_) device_->applyCursor(cursorLocked_, cursorVisible_);
}

void Input::setCursorVisible(bool visible) {
    cursorVisible_ = visible;
    if (device_) device_->applyCursor(cursorLocked_, cursorVisible_);
}

}  // namespace kn
