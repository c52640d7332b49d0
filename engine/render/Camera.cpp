/*
 * Turns an object's pose and lens fields into matrices, converts between screen pixels and world
 * points, and picks the camera to draw through. Enabled cameras put themselves in the renderer's
 * list with a rising stamp, and the active one is searched for afresh on each call. Both screen
 * conversions share one half-angle and aspect formula, so a point along a pixel's ray lands back
 * on that pixel.
 */
#include "engine/render/Camera.h"

#include "engine/core/Engine.h"
#include "engine/render/Renderer.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace kn {

namespace {
std::uint64_t g_enableCounter = 0;
}

Camera* Camera::active(Engine& engine) {
    Camera* best = nullptr;
    for (Camera* c : Renderer::of(engine).cameras().items()) {
        if (!c->isActiveAndEnabled()) continue;
        if (!best || c->depth > best->depth || (c->depth == best->depth && c->enabledOrder_ > best->enabledOrder_))
            best = c;
    }
    return best;
}

Mat4 viewMatrixOf(Vec3 position, Quat rotation) {
    Mat4 pose = glm::translate(Mat4(1), position) * glm::mat4_cast(rotation);
    // The mirror is applied after the inverse pose: a point 5 m ahead has z = 5 in the camera's
    // axes and -5 in eye space.
    return glm::scale(Mat4(1), Vec3(1, 1, -1)) * glm::inverse(pose);
}

Mat4 Camera::viewMatrix() const { return viewMatrixOf(transform().position(), transform().rotation()); }

Mat4 Camera::projectionMatrix(float aspect) const {
    return glm::perspective(fieldOfView * kDegToRad, aspect, nearClip, farClip);
}

Ray Camera::screenPointToRay(Vec2 pixel) const { return screenPointToRay(pixel, Renderer::of(engine()).screenSize()); }

Ray Camera::screenPointToRay(Vec2 pixel, Vec2 screenSize) const {
    float tanHalf = std::tan(fieldOfView * kDegToRad * 0.5f);
    float aspect = screenSize.x / screenSize.y;
    // Pixel (0, 0) becomes (-1, 1) and the screen's centre (0, 0); y flips because pixels count
    // downwards.
    Vec2 ndc{2 * pixel.x / screenSize.x - 1, 1 - 2 * pixel.y / screenSize.y};
    // The point on the near plane under the pixel, in the camera's own axes.
    Vec3 onNearPlane = Vec3(ndc.x * tanHalf * aspect, ndc.y * tanHalf, 1) * nearClip;
    Quat rotation = transform().rotation();
    // The ray starts on the near plane, so distances along it are not distances from the camera.
    return {transform().position() + rotation * onNearPlane, rotation * glm::normalize(onNearPlane)};
}

Vec3 Camera::worldToScreenPoint(Vec3 world) const {
    return worldToScreenPoint(world, Renderer::of(engine()).screenSize());
}

Vec3 Camera::worldToScreenPoint(Vec3 world, Vec2 screenSize) const {
    Vec3 local = inverse(transform().rotation()) * (world - transform().position());
    float tanHalf = std::tan(fieldOfView * kDegToRad * 0.5f);
    float aspect = screenSize.x / screenSize.y;
    // A point in the camera's own plane has no picture; keep it finite and far off screen.
    float z = std::abs(local.z) < 1e-6f ? std::copysign(1e-6f, local.z) : local.z;
    Vec2 ndc{local.x / (z * tanHalf * aspect), local.y / (z * tanHalf)};
    // The true depth is returned, not the clamped one. Behind the camera the division mirrors x
    // and y, so check z before using them.
    return {(ndc.x + 1) * 0.5f * screenSize.x, (1 - ndc.y) * 0.5f * screenSize.y, local.z};
}

void Camera::lookAt(Vec3 target, Vec3 up) { transform().lookAt(target, up); }

void Camera::onEnabled() {
    // Enabling again takes a new stamp, which puts the camera ahead of others of equal depth.
    enabledOrder_ = ++g_enableCounter;
    Renderer::of(engine()).cameras().add(this);
}

void Camera::onDisabled() { Renderer::of(engine()).cameras().remove(this); }

}  // namespace kn
