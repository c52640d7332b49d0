#pragma once
// A sound source on an object: one clip that play() starts (and loop repeats), and any number
// of one-shots layered over it. Its place in the world is its object's position.
//
// A source keeps time by itself, on the unscaled game clock, whether or not a sound device is
// open: a headless run sees isPlaying() true for exactly the clip's length, as a windowed one
// does, so that objects waiting for silence behave the same everywhere.
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

#include <cstdint>
#include <vector>

namespace kn {

class AudioSource : public Component {
public:
    ClipHandle clip;
    float volume = 1;            // 0..1
    bool loop = false;           // play() repeats the clip until stop()
    bool playOnEnable = false;   // play() whenever the source is enabled, from its creation on
    bool ignoreListenerVolume = false;  // unaffected by the overall volume (the music)
    float spatialBlend = 0;      // 0: heard flat, as the menus are; 1: placed and faded in the world
    float minDistance = 1;       // metres: full volume up to here, then falling as minDistance / d
    float maxDistance = 500;     // metres: no quieter beyond this

    void play();
    void stop();  // the clip and every one-shot
    void playOneShot(ClipHandle oneShot, float volumeScale = 1);
    bool isPlaying() const;
    // Seconds into the clip that play() started; 0 when it is not playing.
    float time() const;

    // One sound in flight. The output keeps a device voice per id while it is listed.
    struct Voice {
        std::uint64_t id;
        ClipHandle clip;
        double startTime;  // unscaled game time at which it began
        float volumeScale;
        bool loop;
    };
    // The sounds still playing now; finished ones are dropped.
    const std::vector<Voice>& voices();
    // Loudness on the device for a listener at that distance: the source's volume, the overall
    // volume unless ignored, and the distance fade weighed by the spatial blend.
    float gainAt(float listenerDistance) const;

    void onEnabled() override;
    void onDisabled() override;

private:
    bool sounding(const Voice& v, double now) const;
    double now() const;
    std::vector<Voice> voices_;
    std::uint64_t mainVoice_ = 0;  // id of the voice play() started, 0 for none
};

}  // namespace kn
