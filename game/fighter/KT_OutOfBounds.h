#pragma once
// Brings a living fighter that has fallen off the arena back to a reset point: for one physics
// step and the end of that frame every body of the fighter is kinematic while the whole body is
// moved; then it is let go, the follow camera jumps along, and an effect and a sound mark the
// spot. A dead AI fighter that falls out is switched off instead.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"

#include <vector>

namespace kn {
class AudioSource;
class Object;
class RigidBody;
}  // namespace kn
class KT_Dependencies;

class KT_OutOfBounds : public kn::Component {
public:
    kn::Ref<KT_Dependencies> dependencies;
    kn::Ref<kn::Object> resetPoint;        // where the pelvis is put back
    bool maintainVelocity = false;         // give the bodies the stored velocity again
    float outOfBoundsHeight = -20;         // m: the pelvis below this has fallen out
    bool cameraFollowsThisPlayer = true;
    bool instantCameraUpdate = true;       // the camera jumps with the fighter instead of gliding
    kn::Ref<kn::Object> particleContainer;
    kn::Ref<kn::Object> particlePoint;     // where the reset effect appears
    kn::Template resetParticle;
    kn::Ref<kn::AudioSource> resetAudioSource;

    // Starts a reset now, whatever the height and whether the fighter lives; nothing while one
    // is under way.
    void ResetPos();

    void onPhysicsStep() override;
    void onLateUpdate() override;

private:
    kn::Object* container() const;
    kn::RigidBody* rootBody() const;
    bool followsCamera() const;
    void FreezeAndMove();
    kn::Vec3 freePlaceAt(kn::Vec3 point) const;
    void ReleaseVelocities();

    bool checkedTrigger = false;  // a reset is under way
    bool resetCompleted = false;  // moved, waiting for the end of the frame
    std::vector<kn::Ref<kn::RigidBody>> playerPhysics;
    kn::Vec3 storedVelocity{0};
    kn::Vec3 storedCameraOffset{0};
    bool releasing = false;  // let go at the end of the last frame; velocities due once more
};
