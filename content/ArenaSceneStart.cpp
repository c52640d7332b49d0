/*
 * Fills a new scene with the parts shared by arenas, leaving only the camera's place, target and
 * field of view to the caller.
 */
#include "content/ArenaSceneStart.h"

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "game/match/SettingValueManager.h"

void startArenaScene(kn::Scene& scene, kn::Vec3 cameraAt, kn::Vec3 lookingAt, float fieldOfView) {
    applyStoredSettings(scene.engine());
    kn::Object& sun = scene.createObject("Sun");
    sun.transform().localRotation = kn::lookRotation({-0.35f, -1, -0.5f});
    sun.addComponent<kn::Light>();
    kn::Object& camera = scene.createObject("Main Camera");
    camera.transform().localPosition = cameraAt;
    camera.addComponent<kn::Camera>().fieldOfView = fieldOfView;
    // Comes after the position is set, because the view direction is worked out from it.
    camera.transform().lookAt(lookingAt);
}
