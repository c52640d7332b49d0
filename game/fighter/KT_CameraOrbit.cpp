#include "game/fighter/KT_CameraOrbit.h"

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "game/fighter/KT_Camera.h"

#include <algorithm>

kn::Camera* KT_CameraOrbit::camera() const { return object().getComponent<kn::Camera>(); }

void KT_CameraOrbit::onStart() {
    // 1.
    kn::Input& input = kn::Input::of(engine());
    input.setCursorLocked(false);
    input.setCursorVisible(true);
    if (kn::Camera* cam = camera()) zoom = cam->fieldOfView;
}

void KT_CameraOrbit::onUpdate() {
    const kn::Input& input = kn::Input::of(engine());
    // Screen y grows downwards; moving the mouse up turns the camera as a look input of +y does.
    kn::Vec2 d = input.pointerDelta() * kn::Vec2(1, -1);
    kn::Vec2 w = input.wheel();
    float dt = engine().time().deltaTime();
    // 2.1
    currentX += d.x * dt * rotateSensitivity;
    currentY = std::clamp(currentY + d.y * dt * rotateSensitivity, minAngle, maxAngle);
    kn::Camera* cam = camera();
    if (!cam) return;
    // 2.2 A turn of the wheel zooms by a fixed step whatever its size; a zoom outside the
    //     limits takes no turn until the clamp has brought it back.
    if (w.y != 0 && zoomMin <= zoom && zoom <= zoomMax) {
        kn::Vec2 n = glm::length(w) > 1e-5f ? glm::normalize(w) : kn::Vec2(0);
        zoom = cam->fieldOfView - n.y * zoomSpeed;
    }
    // 2.3
    zoom = std::clamp(zoom, zoomMin, zoomMax);
    // 2.4
    cam->fieldOfView = kn::lerp(cam->fieldOfView, zoom, zoomSmoothness * dt);
}

void KT_CameraOrbit::onPhysicsStep() {
    // 3.
    if (!orbitPoint) return;
    delta_followSpeed = engine().time().physicsStep() * 10;
    orbitAround(transform(), orbitPoint->transform().position(), currentX, currentY, offset, delta_followSpeed);
}
