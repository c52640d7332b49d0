#include "game/fighter/KT_Player.h"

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

std::array<KT_Player::Part, KT_Player::kPartCount> KT_Player::parts() {
    return {{
        {rootPhysics, rootJoint, rootJointDrive},
        {bodyLowerPhysics, bodyLowerJoint, bodyLowerJointDrive},
        {bodyUpperPhysics, bodyUpperJoint, bodyUpperJointDrive},
        {headPhysics, headJoint, headJointDrive},
        {armLeftPhysics, armLeftJoint, armLeftJointDrive},
        {armRightPhysics, armRightJoint, armRightJointDrive},
        {handLeftPhysics, handLeftJoint, handLeftJointDrive},
        {handRightPhysics, handRightJoint, handRightJointDrive},
        {legLeftPhysics, legLeftJoint, legLeftJointDrive},
        {legRightPhysics, legRightJoint, legRightJointDrive},
        {footLeftPhysics, footLeftJoint, footLeftJointDrive},
        {footRightPhysics, footRightJoint, footRightJointDrive},
    }};
}

void KT_Player::onCreated() {
    // 1. Every drive record from its own spring and damper.
    noJointDrive = driveRecord(noSpring, noDamper);
    rootJointDrive = driveRecord(rootSpring, rootDamper);
    bodyLowerJointDrive = driveRecord(bodyLowerSpring, bodyLowerDamper);
    bodyUpperJointDrive = driveRecord(bodyUpperSpring, bodyUpperDamper);
    headJointDrive = driveRecord(headSpring, headDamper);
    armLeftJointDrive = driveRecord(armLeftSpring, armLeftDamper);
    armRightJointDrive = driveRecord(armRightSpring, armRightDamper);
    handLeftJointDrive = driveRecord(handLeftSpring, handLeftDamper);
    handRightJointDrive = driveRecord(handRightSpring, handRightDamper);
    legLeftJointDrive = driveRecord(legLeftSpring, legLeftDamper);
    legRightJointDrive = driveRecord(legRightSpring, legRightDamper);
    footLeftJointDrive = driveRecord(footLeftSpring, footLeftDamper);
    footRightJointDrive = driveRecord(footRightSpring, footRightDamper);
    bodyPoseJointDrive = driveRecord(bodyPoseSpring, bodyPoseDamper);
    armsPoseJointDrive = driveRecord(armsPoseSpring, armsPoseDamper);
    grabJointDrive = driveRecord(grabSpring, grabDamper);
    ragdollJointDrive = driveRecord(ragdollSpring, ragdollDamper);

    // 2. Each joint pulls with its own part's record.
    for (Part& part : parts()) part.joint->slerpDrive = part.jointDrive;

    // 3. The joint list, in canonical order.
    for (Part& part : parts()) jointContainer.push_back(part.joint);
    playerJoints = jointContainer;
}
