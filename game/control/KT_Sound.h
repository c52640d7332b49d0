#pragma once
// A fighter's sound at a point: a caller puts a clip into soundToPlay and a world position into
// soundPoint, then calls PlayAudio, which spawns a copy of soundSource there to play it once.
// The copy is not removed here: the template carries a KT_SoundCleaner, which removes it when
// it falls silent. Also holds the fighter's clip lists, from which callers pick at random.
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"

#include <vector>

class KT_Dependencies;

class KT_Sound : public kn::Component {
public:
    kn::Ref<KT_Dependencies> dependencies;
    kn::Template soundSource;               // an object with a sound source; while empty, callers play nothing
    kn::Ref<kn::Object> audioContainer;     // parent of the spawned sound objects
    std::vector<kn::ClipHandle> jumpSounds;
    std::vector<kn::ClipHandle> attackSounds;       // kicks; copied into the hand holders for punches
    std::vector<kn::ClipHandle> knockoutSound;
    std::vector<kn::ClipHandle> fleshImpactSounds;  // hit reactions
    std::vector<kn::ClipHandle> dismemberSounds;
    kn::ClipHandle equipSound;
    kn::ClipHandle dropSound;
    kn::ClipHandle soundToPlay;             // the clip of the next PlayAudio
    kn::Vec3 soundPoint{0};                 // world position of the next PlayAudio

    // Plays soundToPlay once at soundPoint. An empty clip still spawns the sound object.
    void PlayAudio();
};

// A clip of a list drawn uniformly by index; none from an empty list.
kn::ClipHandle randomClip(kn::Engine& engine, const std::vector<kn::ClipHandle>& clips);
