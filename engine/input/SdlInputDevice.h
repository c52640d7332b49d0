#pragma once
// Engine-internal: the input device of a windowed run. It drains SDL's event queue, shows each
// event to the raw listeners, and translates the rest into Input's events. Brings in SDL.
#include "engine/input/InputDevice.h"
#include "engine/input/SdlEventListener.h"

#include <vector>

namespace kn {

class SdlInputDevice : public InputDevice {
public:
    // Input's device, installed if it has none yet. SDL's video part must be initialised.
    static SdlInputDevice& attach(Input& input);

    // Listeners are called in the order they were added; they must be removed before they die.
    void addListener(SdlEventListener& listener);
    void removeListener(SdlEventListener& listener);

    void poll(Input& input) override;
    void applyCursor(bool locked, bool visible) override;

private:
    void translate(const SDL_Event& event, Input& input);
    void focusChanged(bool focused, Input& input);

    std::vector<SdlEventListener*> listeners_;
    bool focused_ = true;
    bool wantLocked_ = false;
    bool wantVisible_ = true;
};

}  // namespace kn
