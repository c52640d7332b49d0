#pragma once
// Removes a spawned sound object once its sound source has stopped playing.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace kn {
class AudioSource;
}

class KT_SoundCleaner : public kn::Component {
public:
    void onStart() override;
    void onLateUpdate() override;

private:
    kn::Ref<kn::AudioSource> sound;  // the object's own source, taken before the first frame
};
