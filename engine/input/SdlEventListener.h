#pragma once
// Engine-internal: for code inside engine/ that needs SDL's raw events (the window, the
// developer overlay). Never include this from a public header: it brings in SDL.
#include <SDL.h>

namespace kn {

class SdlEventListener {
public:
    virtual ~SdlEventListener() = default;
    // Every listener sees every event. Returning true keeps the event from the game's input
    // (the developer overlay taking a click meant for one of its panels).
    virtual bool onSdlEvent(const SDL_Event& event) = 0;
};

}  // namespace kn
