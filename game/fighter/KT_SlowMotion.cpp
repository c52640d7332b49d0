#include "game/fighter/KT_SlowMotion.h"

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "game/fighter/ControllerFlags.h"
#include "game/fighter/IntentFields.h"
#include "game/fighter/KT_Camera.h"
#include "game/fighter/KT_Dependencies.h"
#include "game/match/VQPauseGame.h"

#include <algorithm>

bool KT_SlowMotion::busy() const {
    const ControllerFlags* controller = dependencies->controller.get();
    const IntentFields* inputs = dependencies->inputs.get();
    // The controller turns the movement axes into moveDir at its next physics step, which in
    // slow motion may be frames away: the axes themselves count as moving from this frame on.
    const bool moving = (controller && (!kn::isZero(controller->moveDir) || controller->jumping)) ||
                        (inputs && !kn::isZero(inputs->key_Inputs));
    const bool acting = inputs && (inputs->mouseLeft_input || inputs->mouseRight_input || inputs->keyKickLeft_Input ||
                                   inputs->keyKickRight_Input || inputs->keyPunchLeft_Input || inputs->keyPunchRight_Input);
    return moving || acting;
}

// Lerp(current, F, rate × frame time), the frame time scaled and the factor held to 0..1.
void KT_SlowMotion::easeFieldOfView(float degrees, float rate) {
    KT_Camera* camera = dependencies->playerCamera.get();
    if (!camera || !camera->followCamera) return;
    float& fieldOfView = camera->followCamera->fieldOfView;
    const float t = std::clamp(rate * engine().time().deltaTime(), 0.0f, 1.0f);
    fieldOfView += (degrees - fieldOfView) * t;
}

void KT_SlowMotion::setTimeScale(float scale) {
    kn::Time& time = engine().time();
    if (time.timeScale() != scale) time.setTimeScale(scale);
}

void KT_SlowMotion::onLateUpdate() {
    // A paused game stays paused: slow motion would otherwise set the time running again behind
    // the pause panel (the toggle from 0 to 1, the automatic mode every frame).
    if (!dependencies || VQPauseGame::IsPaused()) return;
    kn::Time& time = engine().time();
    if (noInputMotion) {
        // 1. Automatic: idle is slow.
        if (busy()) {
            setTimeScale(1);
            easeFieldOfView(kNormalFieldOfView, 6);
        } else {
            setTimeScale(slowMotionSpeed);
            easeFieldOfView(kSlowFieldOfView, 3);
        }
        return;
    }
    // 2. Toggle.
    const IntentFields* inputs = dependencies->inputs.get();
    if (inputs && inputs->slowMotion_Input) setTimeScale(time.timeScale() != 1 ? 1 : slowMotionSpeed);
    if (time.timeScale() == 1) {
        easeFieldOfView(kNormalFieldOfView, 6);
    } else if (time.timeScale() == slowMotionSpeed) {
        easeFieldOfView(kSlowFieldOfView, 3);
    }
}
