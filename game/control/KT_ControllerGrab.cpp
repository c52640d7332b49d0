// The grab of KT_Controller: the left hand first, then the right, each with the data of its side
// table, then the one rule that looks at both.
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/physics/D6Joint.h"
#include "engine/physics/RigidBody.h"
#include "game/control/KT_Controller.h"
#include "game/control/KT_GrabDetector.h"
#include "game/control/KT_ImpactDetect.h"
#include "game/fighter/BodyParts.h"
#include "game/fighter/InputSnapshot.h"
#include "game/fighter/KT_Dependencies.h"
#include "game/fighter/KT_Player.h"
#include "game/fighter/KT_State.h"
#include "game/weapons/KT_Weapons.h"

namespace {

// A held fighter takes a third of the lift on each of its parts; the grabber's feet are pressed
// down by twice the lift, so that the grabber stands its ground.
constexpr float kBodyLiftShare = 1.0f / 3;
constexpr float kFeetPressShare = 2;

// The fighter a body belongs to; none for props and cut-off parts.
KT_Dependencies* fighterOf(const kn::Ref<kn::RigidBody>& body) {
    return body ? KT_Dependencies::of(body->object()) : nullptr;
}

// The fighter whose bodies are held, found through any of them still on it: a held part cut off
// meanwhile is no longer that fighter's, but its pelvis, which cannot be cut off, always is.
KT_Dependencies* heldFighter(const std::vector<kn::Ref<kn::RigidBody>>& bodies) {
    for (const kn::Ref<kn::RigidBody>& body : bodies)
        if (KT_Dependencies* fighter = fighterOf(body)) return fighter;
    return nullptr;
}

}  // namespace

struct KT_Controller::GrabSide {
    kn::Ref<KT_GrabDetector> KT_Controller::*sensor;
    kn::Ref<kn::D6Joint> KT_GrabDetector::*connectedJoint;
    bool KT_Controller::*grabbingSide;
    bool ControllerFlags::*reachingSide;
    bool InputSnapshot::*input;
    bool KT_Weapons::*weaponAssigned;
    BodyPart hand;
    kn::Ref<kn::RigidBody> KT_Controller::*heldPart;
    std::vector<kn::Ref<kn::RigidBody>> KT_Controller::*heldBodies;
};

void KT_Controller::Grab() {
    if (!enableGrab) return;
    static const GrabSide kLeft{&KT_Controller::grabDetectLeft, &KT_GrabDetector::connectedJointLeft,
                                &KT_Controller::grabbingLeft, &ControllerFlags::reachingLeft,
                                &InputSnapshot::mouseLeft_input, &KT_Weapons::weaponAssignedLeft, BodyPart::handLeft,
                                &KT_Controller::otherPlayerPartGrabLeft, &KT_Controller::grabLeftOtherPlayerPhysics};
    static const GrabSide kRight{&KT_Controller::grabDetectRight, &KT_GrabDetector::connectedJointRight,
                                 &KT_Controller::grabbingRight, &ControllerFlags::reachingRight,
                                 &InputSnapshot::mouseRight_input, &KT_Weapons::weaponAssignedRight, BodyPart::handRight,
                                 &KT_Controller::otherPlayerPartGrabRight, &KT_Controller::grabRightOtherPlayerPhysics};
    GrabHand(kLeft);
    GrabHand(kRight);

    // 4. Both hands on fighters: the one in the left hand stays picked up, even if the right
    //    hand's release just cleared it (both may hold the same fighter).
    if (grabbingLeft && grabbingRight && otherPlayerPartGrabLeft && otherPlayerPartGrabRight) {
        KT_Dependencies* left = fighterOf(otherPlayerPartGrabLeft);
        if (left && fighterOf(otherPlayerPartGrabRight) && left->state) left->state->isBeingPickedUp = true;
    }
}

void KT_Controller::GrabHand(const GrabSide& side) {
    KT_Player& player = *dependencies->player;
    KT_State& state = *dependencies->state;
    KT_GrabDetector* sensor = (this->*side.sensor).get();
    const KT_Weapons* weapons = dependencies->weapons.get();
    const bool weaponHeld = weapons && weapons->*side.weaponAssigned;
    const kn::D6Joint* handJoint = (player.*entryOf(side.hand).joint).get();
    bool& grabbing = this->*side.grabbingSide;
    kn::Ref<kn::RigidBody>& heldPart = this->*side.heldPart;
    std::vector<kn::Ref<kn::RigidBody>>& heldBodies = this->*side.heldBodies;

    // 1. Holding on: on the ground, reaching, bare-handed, with the hand on its arm and a body
    //    touched.
    if (sensor && state.Grounded() && this->*side.reachingSide && !weaponHeld && sensor->detectedObject && handJoint &&
        handJoint->connectedBody) {
        // 1.1 The grab: a joint from the hand to the touched body, holding it where it is.
        if (sensor->collisionDetected && !grabbing) {
            grabbing = true;
            auto& joint = sensor->object().addComponent<kn::D6Joint>();
            joint.connectedBody = sensor->detectedObject;
            joint.anchor = sensor->grabAnchor;
            joint.xMotion = joint.yMotion = joint.zMotion = kn::Motion::Locked;
            joint.slerpDrive = player.grabJointDrive;
            sensor->*side.connectedJoint = joint;
            // Another fighter's body: that fighter is picked up, its root let go of its stance.
            if (KT_Dependencies* other = fighterOf(sensor->detectedObject)) {
                heldPart = sensor->detectedObject;
                heldBodies.clear();
                if (kn::Object* parts = other->object().root().findChild(kPartsContainer))
                    for (kn::RigidBody* body : parts->getComponentsInChildren<kn::RigidBody>()) heldBodies.emplace_back(body);
                if (other->state) other->state->isBeingPickedUp = true;
                if (kn::Object* root = other->object().root().findChild(partPath(BodyPart::root)))
                    if (auto* rootJoint = root->getComponent<kn::D6Joint>()) rootJoint->slerpDrive = player.noJointDrive;
            }
        }
        // 1.2 Lifting a held fighter, the grabber's feet pressed down.
        if (grabbing && heldPart && !heldBodies.empty()) {
            heldPart->addForce(kn::kUp * grabForce, kn::ForceMode::VelocityChange);
            for (const kn::Ref<kn::RigidBody>& body : heldBodies)
                if (body && body->object().getComponent<KT_ImpactDetect>())
                    body->addForce(kn::kUp * grabForce * kBodyLiftShare, kn::ForceMode::VelocityChange);
            for (kn::RigidBody* foot : {player.footLeftPhysics.get(), player.footRightPhysics.get()})
                if (foot) foot->addForce(-kn::kUp * grabForce * kFeetPressShare, kn::ForceMode::VelocityChange);
        }
    }

    // 2. Letting go: the input released, knocked out, dead, or a weapon in the hand; also when
    //    the held body is gone (destroyed, a joint with no body would hold the hand to the world).
    //    The joint stops holding at once; its component goes at the end of the frame.
    const kn::D6Joint* held = sensor ? (sensor->*side.connectedJoint).get() : nullptr;
    const bool heldGone = held && !held->connectedBody;
    if (grabbing && (!(inputSnapshot(*dependencies).*side.input) || state.isKnockedOut || !state.isAlive || weaponHeld ||
                     heldGone)) {
        grabbing = false;
        if (sensor && sensor->*side.connectedJoint) {
            sensor->Forget();
            kn::D6Joint& joint = *(sensor->*side.connectedJoint);
            joint.setEnabled(false);
            engine().destroy(joint);
            sensor->*side.connectedJoint = {};
        }
    }

    // 3. A fighter let go of is no longer picked up; its root drive is the state's to restore.
    //    Also when the held part was cut off it meanwhile: the rest of that fighter is free.
    if (!grabbing && heldPart && !heldBodies.empty()) {
        if (KT_Dependencies* other = heldFighter(heldBodies); other && other->state) other->state->isBeingPickedUp = false;
        heldPart = {};
        heldBodies.clear();
    }
}
