#pragma once
// The ears of the scene: placed on the active camera's object. Sources are heard from its pose.
// The overall volume is the game's effects volume, shared by every scene of the engine.
#include "engine/core/Component.h"

namespace kn {

class Engine;

class AudioListener : public Component {
public:
    // Overall volume, 0..1 (held to that range when applied), scaling every source that does
    // not ignore it. It belongs to the engine, not to one listener, so it carries over scene
    // changes; a new engine starts at 1.
    static float volume(const Engine& engine);
    static void setVolume(Engine& engine, float volume);

    // The listener that is heard from: the most recently enabled one that is still active.
    static AudioListener* active(const Engine& engine);

    void onEnabled() override;
    void onDisabled() override;
};

}  // namespace kn
