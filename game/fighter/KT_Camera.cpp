/*
 * Moves the scene camera after a fighter in two stages. Each frame onUpdate adds the look input to
 * yaw and pitch; each physics step onPhysicsStep works out the lerp factor, moves the smoothed
 * marker and then places the camera through Orbit or Fixed. Both read delta_followSpeed, so it has
 * to be set before they are called.
 */
#include "game/fighter/KT_Camera.h"

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "game/fighter/ControllerFlags.h"
#include "game/fighter/IntentFields.h"
#include "game/fighter/KT_Dependencies.h"
#include "game/fighter/KT_State.h"

#include <algorithm>

void orbitAround(kn::Transform& camera, kn::Vec3 point, float yaw, float pitch, float offset, float lerpFactor) {
    kn::Quat rotation = kn::E(offset < 0 ? -pitch : pitch, yaw, 0);
    kn::Vec3 distanceOffset{0, 0, offset};
    camera.setPosition(kn::lerp(camera.position(), point + rotation * distanceOffset, lerpFactor));
    // The aim is taken after the move, from where the camera really stands, since the lerp may
    // leave it short of its place.
    camera.lookAt(point);
}

void KT_Camera::onStart() {
    // 1.
    if (!followCamera) followCamera = kn::Camera::active(engine());
    kn::Input& input = kn::Input::of(engine());
    input.setCursorLocked(false);
    input.setCursorVisible(true);
    // Fixed adds x and y of this position to the follow point, and uses them as plain world
    // coordinates on an axis that does not follow.
    if (followCamera) cameraStartOffset = followCamera->transform().position();
}

void KT_Camera::onUpdate() {
    // 2.
    if (!dependencies) return;
    const IntentFields* inputs = dependencies->inputs.get();
    const ControllerFlags* controller = dependencies->controller.get();
    kn::Vec2 look = inputs ? inputs->mouse_Inputs : kn::Vec2(0);
    bool reaching = controller && (controller->reachingLeft || controller->reachingRight);
    float dt = engine().time().deltaTime();
    // A look input of 10 over a 0.02 s frame at sensitivity 12 turns the camera by 2.4 degrees.
    currentX += look.x * dt * rotateSensitivity;
    if (!reaching) currentY += look.y * dt * rotateSensitivity;
    // Clamping the running sum keeps input beyond a limit from piling up, so the pitch turns back
    // at once when the input reverses.
    currentY = std::clamp(currentY, minAngle, maxAngle);
}

void KT_Camera::onPhysicsStep() {
    // 3. Only while the fighter lives: a dead fighter's camera stays where it was.
    const KT_State* state = dependencies ? dependencies->state.get() : nullptr;
    // A fighter without a state component counts as living here.
    if (state && !state->isAlive) return;
    // 3.1
    delta_followSpeed = followSpeed * engine().time().physicsStep();
    // 3.2
    stabilizing.frequency = stabilizeFrequency;
    // This stands before the camera check, so the marker keeps moving even when there is no camera
    // to move.
    if (stabilizer && stabilizeTarget)
        stabilizer->transform().setPosition(
            stabilizing.Step(float(engine().time().fixedTime()), stabilizeTarget->transform().position()));
    if (!followCamera || !followPoint) return;
    kn::Transform& camera = followCamera->transform();
    kn::Vec3 point = followPoint->transform().position();
    if (cameraRotation)
        Orbit(camera, point);  // 3.3
    else
        Fixed(camera, point);  // 3.4
}

void KT_Camera::Orbit(kn::Transform& camera, kn::Vec3 point) {
    orbitAround(camera, point, currentX, currentY, offset, delta_followSpeed);
}

void KT_Camera::Fixed(kn::Transform& camera, kn::Vec3 point) {
    kn::Vec3 from = camera.position();
    kn::Vec3 to;
    // With followSpeed 14 and a 0.02 s step the factor is 0.28: an axis that follows closes 28% of
    // its remaining gap.
    to.x = followX ? kn::lerp(from.x, point.x + cameraStartOffset.x, delta_followSpeed) : cameraStartOffset.x;
    to.y = followY ? kn::lerp(from.y, point.y + cameraStartOffset.y, delta_followSpeed) : cameraStartOffset.y;
    to.z = followZ ? kn::lerp(from.z, point.z + offset, delta_followSpeed) : offset;
    camera.setPosition(to);
}
