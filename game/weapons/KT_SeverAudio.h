#pragma once
// On a wound object: one of the fighter's dismember sounds at the wound when the wound first
// shows. Wounds start inactive, so that moment is the cut.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class KT_Sound;

class KT_SeverAudio : public kn::Component {
public:
    kn::Ref<KT_Sound> soundPlayer;  // the fighter's sound

    void onEnabled() override;

private:
    bool played = false;  // a wound cut again shows no new wound and makes no new sound
};
