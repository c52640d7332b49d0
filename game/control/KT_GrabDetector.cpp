#include "game/control/KT_GrabDetector.h"

#include "engine/core/Object.h"
#include "engine/physics/Contact.h"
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

void KT_GrabDetector::onLateUpdate() {
    const IntentFields* inputs = dependencies ? dependencies->inputs.get() : nullptr;
    const bool left = inputs && inputs->mouseLeft_input;
    const bool right = inputs && inputs->mouseRight_input;
    if (detectedObject && !connectedJointLeft && !left) Forget();
    if (detectedObject && !connectedJointRight && !right) Forget();
}
