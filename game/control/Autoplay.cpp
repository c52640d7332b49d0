#include "game/control/Autoplay.h"

#include "engine/core/Engine.h"
#include "game/control/KT_Inputs.h"

namespace {

// Survives scene changes, so that a restarted scene's new player fighter is handed over too.
struct AutoplaySwitch : kn::Component {
    void onUpdate() override {
        kn::Object* player = engine().findWithTag("Player");
        KT_Inputs* inputs = player ? player->getComponent<KT_Inputs>() : nullptr;
        if (inputs) inputs->simpleAI = true;
    }
};

}  // namespace

void enterAutoplay(kn::Engine& engine) {
    kn::Object& holder = engine.createObject("Autoplay");
    holder.addComponent<AutoplaySwitch>();
    engine.markSurvivor(holder);
}
