#pragma once
// A stand-alone orbiting camera on a camera object of its own, driven straight by the mouse:
// movement turns it around orbitPoint, the wheel zooms by field of view. It belongs to no
// fighter.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace kn {
class Camera;
class Object;
}  // namespace kn

class KT_CameraOrbit : public kn::Component {
public:
    kn::Ref<kn::Object> orbitPoint;      // the point orbited and looked at
    float offset = 10;                   // m: orbit distance; a negative one also flips the pitch
    float rotateSensitivity = 12;        // degrees per pixel of mouse movement per second
    float minAngle = -70, maxAngle = 5;  // degrees: pitch limits
    float zoomMin = 70, zoomMax = 100;   // degrees of field of view
    float zoomSpeed = 10;                // degrees of field of view per wheel notch
    float zoomSmoothness = 2;            // 1/s: rate at which the field of view approaches the zoom

    float yaw() const { return currentX; }
    float pitch() const { return currentY; }
    // The field of view the camera is zooming towards.
    float targetFieldOfView() const { return zoom; }

    void onStart() override;
    void onUpdate() override;
    void onPhysicsStep() override;

private:
    kn::Camera* camera() const;

    float currentX = 0;  // yaw, degrees
    float currentY = 0;  // pitch, degrees
    float zoom = 0;      // target field of view, degrees
    float delta_followSpeed = 0;
};
