#pragma once
// A view into the scene from its object's pose, looking along the object's forward (+z) with
// +y up. The active camera is the enabled one with the highest depth (the most recently
// enabled among equals); the renderer draws the scene through it.
//
// Screen points are pixels from the top-left corner, y down, as Input reports the pointer.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Ray.h"

#include <optional>

namespace kn {

class Camera : public Component {
public:
    float fieldOfView = 60;  // degrees, vertical
    float nearClip = 0.1f;   // m
    float farClip = 500;     // m
    int depth = 0;           // the highest depth among enabled cameras is the active one
    std::optional<Vec4> clearColor;  // none: the renderer's sky colour

    // The camera the scene is drawn through; none when no camera is enabled.
    static Camera* active(Engine& engine);

    // From world space to GL's eye space (which looks down -z).
    Mat4 viewMatrix() const;
    Mat4 projectionMatrix(float aspect) const;

    // The ray from the near plane through a screen point, for a screen of the given size
    // (by default the renderer's).
    Ray screenPointToRay(Vec2 pixel) const;
    Ray screenPointToRay(Vec2 pixel, Vec2 screenSize) const;
    // Where a world point appears on the screen, and its distance in front of the camera
    // (z < 0: behind it).
    Vec3 worldToScreenPoint(Vec3 world) const;
    Vec3 worldToScreenPoint(Vec3 world, Vec2 screenSize) const;

    // Turns the camera's object to face a world point.
    void lookAt(Vec3 target, Vec3 up = kUp);

    void onEnabled() override;
    void onDisabled() override;

    std::uint64_t enabledOrder() const { return enabledOrder_; }

private:
    std::uint64_t enabledOrder_ = 0;
};

// The view matrix of a pose in our axes (x right, y up, z forward) for GL, whose eye looks
// down -z: the inverse pose, then a mirror of z. The mirror turns our left-handed world into
// GL's right-handed eye space, so triangles wound counter-clockwise in our axes arrive
// clockwise: the renderer treats clockwise as front-facing.
Mat4 viewMatrixOf(Vec3 position, Quat rotation);

}  // namespace kn
