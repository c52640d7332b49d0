/*
 * Drains SDL's event queue into Input. Each event goes to the listeners first, then to the focus
 * handling, and is translated only if no listener took it. The cursor state the game wants is
 * remembered apart from the focus, so it can be withheld while the window is in the background and
 * restored later.
 */
#include "engine/input/SdlInputDevice.h"

#include "engine/input/Input.h"

#include <algorithm>

namespace kn {

SdlInputDevice& SdlInputDevice::attach(Input& input) {
    // A device of another type fails the cast and is replaced below, just as if there were none.
    if (auto* device = dynamic_cast<SdlInputDevice*>(input.device())) return *device;
    auto device = std::make_unique<SdlInputDevice>();
    // Taken before the move empties the pointer; the device itself stays at the same address, now
    // owned by Input.
    SdlInputDevice& attached = *device;
    input.setDevice(std::move(device));
    return attached;
}

void SdlInputDevice::addListener(SdlEventListener& listener) { listeners_.push_back(&listener); }

// Erases every entry for this listener, so one that was added twice is gone after a single call.
void SdlInputDevice::removeListener(SdlEventListener& listener) { std::erase(listeners_, &listener); }

void SdlInputDevice::poll(Input& input) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        bool taken = false;
        // Loops over a copy, so a listener may add or remove listeners from its callback without
        // upsetting the iteration; the change counts from the next event. The call stands left of
        // the || so that an earlier true does not skip the later listeners.
        for (SdlEventListener* listener : std::vector(listeners_)) taken = listener->onSdlEvent(event) || taken;
        // Done even for a taken event: a listener must not be able to leave keys held after the
        // focus has gone.
        if (event.type == SDL_WINDOWEVENT) {
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) focusChanged(false, input);
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) focusChanged(true, input);
        }
        if (!taken) translate(event, input);
    }
}

static MouseButton buttonOf(Uint8 sdlButton) {
    switch (sdlButton) {
    case SDL_BUTTON_MIDDLE: return MouseButton::Middle;
    case SDL_BUTTON_RIGHT: return MouseButton::Right;
    case SDL_BUTTON_X1: return MouseButton::X1;
    case SDL_BUTTON_X2: return MouseButton::X2;
    default: return MouseButton::Left;
    }
}

// SDL reports fingers in 0..1 of the window; the game works in the window's pixels.
static Vec2 touchPixels(const SDL_TouchFingerEvent& finger) {
    // If the window is not found the size stays 0 and the touch lands at (0, 0). Otherwise 0.5
    // across a window 800 wide gives 400.
    int w = 0, h = 0;
    if (SDL_Window* window = SDL_GetWindowFromID(finger.windowID)) SDL_GetWindowSize(window, &w, &h);
    return {finger.x * float(w), finger.y * float(h)};
}

void SdlInputDevice::translate(const SDL_Event& e, Input& input) {
    using Type = InputEvent::Type;
    switch (e.type) {
    case SDL_KEYDOWN:
        // Auto-repeat is dropped, so holding a key queues one KeyDown.
        if (!e.key.repeat) input.push(InputEvent::keyDown(Key(e.key.keysym.scancode)));
        break;
    case SDL_KEYUP: input.push(InputEvent::keyUp(Key(e.key.keysym.scancode))); break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        // Touches arrive as touches; SDL's mouse copies of them would count every tap twice.
        if (e.button.which == SDL_TOUCH_MOUSEID) break;
        // absolute keeps its default of true, so Input also moves the pointer to where the click
        // happened.
        input.push({.type = e.type == SDL_MOUSEBUTTONDOWN ? Type::MouseDown : Type::MouseUp,
                    .button = buttonOf(e.button.button),
                    .position = {float(e.button.x), float(e.button.y)}});
        break;
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        // Sends both position and delta, because in relative mode the position stands still and
        // only xrel and yrel report movement.
        input.push({.type = Type::PointerMove,
                    .position = {float(e.motion.x), float(e.motion.y)},
                    .delta = {float(e.motion.xrel), float(e.motion.yrel)}});
        break;
    case SDL_MOUSEWHEEL: {
        Vec2 delta{e.wheel.preciseX, e.wheel.preciseY};
        // SDL marks reversed scrolling as flipped; negating brings the values back to the usual
        // sign.
        if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) delta = -delta;
        input.push(InputEvent::wheel(delta));
        break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
        input.push({.type = e.type == SDL_FINGERDOWN ? Type::TouchDown
                            : e.type == SDL_FINGERUP ? Type::TouchUp
                                                     : Type::TouchMove,
                    .position = touchPixels(e.tfinger),
                    .touchId = (long long)e.tfinger.fingerId});
        break;
    default: break;
    }
}

// A window without focus gets no key releases: let go of everything it holds, and give the
// pointer back to the desktop until the player returns.
void SdlInputDevice::focusChanged(bool focused, Input& input) {
    // Must be set before applyCursor, which reads it. The wanted values are passed back unchanged,
    // so regaining focus restores them.
    focused_ = focused;
    if (!focused) input.push({.type = InputEvent::Type::FocusLost});
    applyCursor(wantLocked_, wantVisible_);
}

void SdlInputDevice::applyCursor(bool locked, bool visible) {
    wantLocked_ = locked;
    wantVisible_ = visible;
    SDL_SetRelativeMouseMode(focused_ && locked ? SDL_TRUE : SDL_FALSE);
    // Locked and visible, with focus: relative mode is on and the cursor hidden. The same wishes
    // without focus: relative mode is off and the cursor shown.
    SDL_ShowCursor(!focused_ || (visible && !locked) ? SDL_ENABLE : SDL_DISABLE);
}

}  // namespace kn
