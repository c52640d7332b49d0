#include "game/match/VQPauseGame.h"

#include "engine/core/Engine.h"

namespace {

// What the switch keeps for the whole run: the registered component and whether the game is
// paused. Held by the engine, so that each run (each test) starts unpaused with none registered.
struct PauseSlot : kn::EngineModule {
    kn::Ref<VQPauseGame> instance;
    bool paused = false;
};

PauseSlot* slotOf(kn::Engine* engine) {
    if (!engine) return nullptr;
    auto* slot = engine->module<PauseSlot>();
    return slot ? slot : &engine->addModule<PauseSlot>();
}

}  // namespace

bool VQPauseGame::IsPaused() {
    PauseSlot* slot = slotOf(kn::Engine::current());
    return slot && slot->paused;
}

void VQPauseGame::SetPaused(bool paused) {
    kn::Engine* engine = kn::Engine::current();
    PauseSlot* slot = slotOf(engine);
    if (!slot || slot->paused == paused) return;
    slot->paused = paused;
    engine->time().setTimeScale(paused ? 0 : 1);
}

VQPauseGame* VQPauseGame::Instance() {
    kn::Engine* engine = kn::Engine::current();
    PauseSlot* slot = slotOf(engine);
    if (!slot) return nullptr;
    if (!slot->instance) {
        VQPauseGame* found = engine->findComponent<VQPauseGame>(true);
        // Registered before the new component's own creation step asks for the instance.
        if (!found) {
            kn::Object& holder = engine->createObject("VQ Pause Game");
            found = &holder.addComponent<VQPauseGame>();
        }
        slot->instance = found;
    }
    return slot->instance.get();
}

void VQPauseGame::OnPressPauseInput() {
    if (ControlsEnabled) SetPaused(!IsPaused());
}

void VQPauseGame::onCreated() {
    PauseSlot* slot = slotOf(&engine());
    if (!slot->instance) slot->instance = this;  // the first one, also the one Instance creates
    if (Instance() != this) engine().destroy(*this);
}

void VQPauseGame::onDestroyed() {
    PauseSlot* slot = slotOf(&engine());
    // The registered one; its reference may already read empty here, a duplicate's never does.
    if (!slot->instance || slot->instance.get() == this) SetPaused(false);
}
