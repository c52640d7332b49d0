#pragma once
// The rig of an active-ragdoll fighter: for each of its twelve body parts the rigid body, the
// D6 joint that hangs it from its parent part and the spring and damper of the joint's slerp
// drive, plus the drive presets the other fighter components switch to.
//
// When created it turns every spring and damper pair into a drive record, gives each joint its
// own record and lists the joints in canonical order. A record is a copy: changing it later does
// not change a joint until the record is assigned again.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/physics/D6Joint.h"
#include "engine/physics/JointDrive.h"
#include "engine/physics/RigidBody.h"

#include <cmath>
#include <vector>

class KT_Player : public kn::Component {
public:
    // The twelve parts in canonical order; BodyParts.h lists them with their objects and parents.
    // root is the pelvis: moved, turned and tested for ground; its joint joins it to the world.
    kn::Ref<kn::RigidBody> rootPhysics, bodyLowerPhysics, bodyUpperPhysics, headPhysics, armLeftPhysics,
        armRightPhysics, handLeftPhysics, handRightPhysics, legLeftPhysics, legRightPhysics, footLeftPhysics,
        footRightPhysics;
    kn::Ref<kn::D6Joint> rootJoint, bodyLowerJoint, bodyUpperJoint, headJoint, armLeftJoint, armRightJoint,
        handLeftJoint, handRightJoint, legLeftJoint, legRightJoint, footLeftJoint, footRightJoint;

    // Each part's own drive: springs in N·m per radian of error, dampers in N·m·s per radian.
    float rootSpring = 60000, bodyLowerSpring = 15000, bodyUpperSpring = 10000, headSpring = 500;
    float armLeftSpring = 5000, armRightSpring = 5000, handLeftSpring = 5000, handRightSpring = 5000;
    float legLeftSpring = 30000, legRightSpring = 30000, footLeftSpring = 30000, footRightSpring = 30000;
    float rootDamper = 1000, bodyLowerDamper = 1000, bodyUpperDamper = 1000, headDamper = 100;
    float armLeftDamper = 500, armRightDamper = 500, handLeftDamper = 500, handRightDamper = 500;
    float legLeftDamper = 1000, legRightDamper = 1000, footLeftDamper = 1000, footRightDamper = 1000;
    // The most torque either hip's own drive pulls with, N·m (unlimited by default).
    float legMaximumForce = INFINITY;
    // Built when created from the pairs above.
    kn::JointDrive rootJointDrive, bodyLowerJointDrive, bodyUpperJointDrive, headJointDrive, armLeftJointDrive,
        armRightJointDrive, handLeftJointDrive, handRightJointDrive, legLeftJointDrive, legRightJointDrive,
        footLeftJointDrive, footRightJointDrive;

    // --- shared presets ---
    float armsPoseSpring = 30000;  // arms and hands while running, striking or aiming
    float armsPoseDamper = 1000;
    kn::JointDrive armsPoseJointDrive;
    float bodyPoseSpring = 30000;  // both torso joints while striking or aiming
    float bodyPoseDamper = 1000;
    kn::JointDrive bodyPoseJointDrive;
    float grabSpring = 1500;  // the joint that holds a grabbed object
    float grabDamper = 250;
    kn::JointDrive grabJointDrive;
    float ragdollSpring = 500;  // every joint but the root's while the fighter is limp
    float ragdollDamper = 50;
    kn::JointDrive ragdollJointDrive;
    float noSpring = 0;  // no pull at all: the root joint while falling or limp
    float noDamper = 0;
    kn::JointDrive noJointDrive;

    // The twelve joints in canonical order; index 0 is the root joint.
    std::vector<kn::Ref<kn::D6Joint>> playerJoints;

    void onCreated() override;

private:
    std::vector<kn::Ref<kn::D6Joint>> jointContainer;
};
