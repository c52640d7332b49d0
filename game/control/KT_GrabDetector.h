#pragma once
// A hand's grab sensor: it remembers the last body it touched on a grabbable layer that is not
// part of its own fighter, for the controller's grab (KT_Controller::Grab) to make its joint to.
// It forgets at the end of a frame in which its hand neither reaches nor holds a joint.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/physics/D6Joint.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/physics/RigidBody.h"

class KT_Dependencies;

class KT_GrabDetector : public kn::Component {
public:
    kn::Ref<KT_Dependencies> dependencies;
    kn::LayerMask grabLayers;  // layers whose bodies can be grabbed
    // Where a grab holds on, m in the hand body's frame: the joint's anchor. The template puts
    // it in the fist.
    kn::Vec3 grabAnchor{0};

    kn::Ref<kn::RigidBody> detectedObject;   // the body last touched, until forgotten
    kn::Ref<kn::D6Joint> connectedJointLeft;   // the left hand's grab joint, on the left sensor
    kn::Ref<kn::D6Joint> connectedJointRight;  // the right hand's, on the right sensor
    bool collisionDetected = false;          // a body is detected and not yet forgotten

    // Forgets the detection.
    void Forget();

    void onContactBegin(const kn::Contact& contact) override;
    void onLateUpdate() override;
};
