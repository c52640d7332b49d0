#include "game/control/Autoplay.h"

#include "engine/core/Engine.h"
#include "engine/core/Ref.h"
#include "game/control/KT_Inputs.h"

namespace {

// Survives scene changes, so that a restarted scene's new player fighter is handed over too.
// It looks for the player only while it holds none: a handed-over fighter stays on the AI, and
// its reference reads empty once its scene is gone.
struct AutoplaySwitch : kn::Component {
    kn::Ref<KT_Inputs> handedOver;

    void onUpdate() override {
        if (handedOver) return;
        kn::Object* player = engine().findWithTag("Player");
        KT_Inputs* inputs = player ? player->getComponent<KT_Inputs>() : nullptr;
        if (!inputs) return;
        inputs->simpleAI = true;
        handedOver = inputs;
    }
};

}  // namespace

void enterAutoplay(kn::Engine& engine) {
    kn::Object& holder = engine.createObject("Autoplay");
    holder.addComponent<AutoplaySwitch>();
    engine.markSurvivor(holder);
}
