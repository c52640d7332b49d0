#include "game/fighter/KT_Player.h"

#include "game/fighter/BodyParts.h"

#include <cmath>

namespace {

kn::JointDrive driveRecord(float spring, float damper) {
    kn::JointDrive record;
    record.positionSpring = spring;
    record.positionDamper = damper;
    record.maximumForce = INFINITY;
    return record;
}

}  // namespace

void KT_Player::onCreated() {
    // Every drive record from its own spring and damper, in the order no, the twelve parts,
    // bodyPose, armsPose, grab, ragdoll.
    noJointDrive = driveRecord(noSpring, noDamper);
    for (const BodyPartEntry& part : kBodyParts) this->*part.jointDrive = driveRecord(this->*part.spring, this->*part.damper);
    legLeftJointDrive.maximumForce = legRightJointDrive.maximumForce = legMaximumForce;
    bodyPoseJointDrive = driveRecord(bodyPoseSpring, bodyPoseDamper);
    armsPoseJointDrive = driveRecord(armsPoseSpring, armsPoseDamper);
    grabJointDrive = driveRecord(grabSpring, grabDamper);
    ragdollJointDrive = driveRecord(ragdollSpring, ragdollDamper);

    // Each joint pulls with its own part's record.
    for (const BodyPartEntry& part : kBodyParts) (this->*part.joint)->slerpDrive = this->*part.jointDrive;

    // The joint list, in canonical order.
    for (const BodyPartEntry& part : kBodyParts) jointContainer.push_back(this->*part.joint);
    playerJoints = jointContainer;
}
