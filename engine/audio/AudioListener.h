#pragma once
// The ears of the scene: placed on the active camera's object. Sources are heard from its pose.
// Its volume is the game's overall effects volume, shared by every scene.
#include "engine/core/Component.h"

namespace kn {

class AudioListener : public Component {
public:
    // Overall volume, 0..1, scaling every source that does not ignore it. It belongs to the
    // process, not to one listener, so it carries over scene changes.
    static inline float volume = 1.0f;

    // The listener that is heard from: the most recently enabled one that is still active.
    static AudioListener* active();

    void onEnabled() override;
    void onDisabled() override;
};

}  // namespace kn
