#include "game/match/KT_DemoManager.h"

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "game/control/KT_Controller.h"
#include "game/fighter/IntentFields.h"
#include "game/fighter/KT_Dependencies.h"
#include "game/match/VQPauseGame.h"

namespace {
constexpr float kSlowMotionScale = 0.3f;
}

void KT_DemoManager::ReinitDepenecy(KT_Dependencies& dep) { dependencies = &dep; }

void KT_DemoManager::onLateUpdate() {
    if (KT_Dependencies* hub = dependencies.get()) {
        ReadPlayerInputs(*hub);
    } else {
        ReadKeyboard();
    }
}

// The player's own intent fields, which are true for the frame their key went down.
void KT_DemoManager::ReadPlayerInputs(KT_Dependencies& hub) {
    const IntentFields* inputs = hub.inputs.get();
    if (!inputs) return;
    if (inputs->velocityModeChange_Input && canChangeMoveMode) {
        // The hub reaches the controller's flags; the movement mode is the controller's own.
        if (auto* controller = hub.object().getComponent<KT_Controller>()) controller->velocityMode = !controller->velocityMode;
    }
    if (inputs->restart_Input && canRestart) RestartScene();
    if (inputs->exit_Input && canExitToMenu) ExitToMenu();
}

// No player: the keyboard itself, with N toggling between normal speed and slow motion.
void KT_DemoManager::ReadKeyboard() {
    const kn::Input& input = kn::Input::of(engine());
    if (input.keyDown(kn::Key::N) && canExitToMenu && !VQPauseGame::IsPaused()) {  // a pause outranks it
        kn::Time& time = engine().time();
        time.setTimeScale(time.timeScale() != 1 ? 1 : kSlowMotionScale);
    }
    if (input.keyDown(kn::Key::R) && canRestart) RestartScene();
    if (input.keyDown(kn::Key::Escape) && canExitToMenu) ExitToMenu();
}

void KT_DemoManager::RestartScene() { engine().loadScene(engine().activeScene().buildIndex()); }

// The first scene of the build list.
void KT_DemoManager::ExitToMenu() { engine().loadScene(0); }
