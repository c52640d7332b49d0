#pragma once
// On every opponent: when it dies it drops one pick-up at its pelvis, handing it the score, the
// player's upper body to fly to and the scene's containers, with a drop sound.
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"

namespace kn {
class Object;
}
class KT_Dependencies;
class KT_Score;

class KT_Collectible_Dropper : public kn::Component {
public:
    kn::Ref<KT_Dependencies> dependencies;
    kn::Ref<KT_Score> score;
    kn::Ref<kn::Object> collectPlayer;
    kn::Template collectible;
    kn::Ref<kn::Object> collectibleContainer;
    kn::Ref<kn::Object> particleContainer;
    kn::Ref<kn::Object> audioContainer;
    kn::Template soundSource;
    kn::ClipHandle dropSound;

    void onLateUpdate() override;

private:
    bool droppedCollectable = false;
};
