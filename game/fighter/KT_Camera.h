#pragma once
// The follow camera of a fighter: it moves the scene camera that shows the fighter. In the
// fixed mode the camera keeps its starting offset on x and y and stands `offset` behind on z;
// in the orbit mode (cameraRotation) the look input turns it around the fighter at a fixed
// distance, always looking at it. Each physics step the point it smooths (stabilizeTarget) is
// run through the stabiliser and a marker placed at the result.
//
// Look input: yaw and pitch in degrees grow by input × frame time × rotateSensitivity; pitch is
// held in [minAngle, maxAngle] and frozen while a hand reaches, since the look input then aims
// the reach.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "game/fighter/KT_Stabilizer.h"

namespace kn {
class Camera;
class Object;
class Transform;
}  // namespace kn
class KT_Dependencies;

class KT_Camera : public kn::Component {
public:
    kn::Ref<KT_Dependencies> dependencies;
    kn::Ref<kn::Camera> followCamera;         // the camera that is moved; the scene's main camera if unset
    kn::Ref<kn::Object> stabilizer;           // marker placed each physics step at the smoothed point
    kn::Ref<kn::Object> stabilizeTarget;      // the point whose motion is smoothed
    float stabilizeFrequency = 0.001f;        // Hz per m/s, copied into the stabiliser every step
    kn::Ref<kn::Object> followPoint;          // the point the camera follows and looks at
    float followSpeed = 14;                   // 1/s: times the step length, the lerp factor of a step
    static constexpr float kDefaultOffset = 10;
    float offset = kDefaultOffset;            // m: orbit distance; the z offset in the fixed mode
    bool followX = true, followY = true, followZ = true;  // fixed mode: the axes that follow
    bool cameraRotation = false;              // orbit mode
    float rotateSensitivity = 12;             // degrees per unit of look input per second
    float minAngle = -70, maxAngle = 5;       // degrees: pitch limits
    KT_Stabilizer stabilizing;                // the smoothing filter; replaced after a fall-out reset

    // Degrees of yaw and pitch accumulated from the look input.
    float yaw() const { return currentX; }
    float pitch() const { return currentY; }

    void onStart() override;
    void onUpdate() override;
    void onPhysicsStep() override;

private:
    void Orbit(kn::Transform& camera, kn::Vec3 point);
    void Fixed(kn::Transform& camera, kn::Vec3 point);

    float currentX = 0;  // yaw, degrees
    float currentY = 0;  // pitch, degrees
    float delta_followSpeed = 0;
    kn::Vec3 cameraStartOffset{0};  // the camera's position before the first frame
};

// The placement both orbiting cameras share: yaw and pitch (degrees) turn the offset
// (0, 0, offset) around the point; a negative offset puts the camera on the other side, where
// pitch turns the other way. The camera moves towards that place by the lerp factor and then
// looks at the point.
void orbitAround(kn::Transform& camera, kn::Vec3 point, float yaw, float pitch, float offset, float lerpFactor);
