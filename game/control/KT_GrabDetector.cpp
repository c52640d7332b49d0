#include "game/control/KT_GrabDetector.h"

#include "engine/core/Object.h"
#include "engine/physics/Contact.h"
#include "game/control/KT_Controller.h"
#include "game/fighter/IntentFields.h"
#include "game/fighter/KT_Dependencies.h"

void KT_GrabDetector::Forget() {
    collisionDetected = false;
    detectedObject = {};
}

void KT_GrabDetector::onContactBegin(const kn::Contact& contact) {
    // 1. One detection at a time.
    if (collisionDetected) return;
    // 2. A body on a grabbable layer, not of this fighter.
    kn::Object* other = contact.otherObject;
    if (!other || !contact.otherBody || !grabLayers.contains(other->layer)) return;
    if (&other->root() == &object().root()) return;
    // 3.
    collisionDetected = true;
    detectedObject = contact.otherBody;
}

// Each sensor tests its own hand: the one it holds a joint for and the reach input that hand
// grabs with. (Tested against both hands, as each sensor only ever holds its own hand's joint, a
// sensor would forget whenever the other hand is not reaching: a one-handed grab, the only kind
// a phone has, would then form only in a frame that runs two physics steps, and at 60 frames a
// second almost never.)
void KT_GrabDetector::onLateUpdate() {
    if (!detectedObject || !dependencies) return;
    const auto* controller = dynamic_cast<const KT_Controller*>(dependencies->controller.get());
    const IntentFields* inputs = dependencies->inputs.get();
    const bool left = controller && controller->grabDetectLeft.get() == this;
    const kn::Ref<kn::D6Joint>& joint = left ? connectedJointLeft : connectedJointRight;
    const bool reaching = inputs && (left ? inputs->mouseLeft_input : inputs->mouseRight_input);
    if (!joint && !reaching) Forget();
}
