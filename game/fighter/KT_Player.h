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

#include <array>
#include <vector>

class KT_Player : public kn::Component {
public:
    // Springs in N·m per radian of error, dampers in N·m·s per radian.
    kn::Ref<kn::RigidBody> rootPhysics;  // the pelvis: moved, turned and tested for ground
    kn::Ref<kn::D6Joint> rootJoint;      // joins the pelvis to the world
    float rootSpring = 60000;
    float rootDamper = 1000;
    kn::JointDrive rootJointDrive;

    kn::Ref<kn::RigidBody> bodyLowerPhysics;  // lower torso
    kn::Ref<kn::D6Joint> bodyLowerJoint;
    float bodyLowerSpring = 15000;
    float bodyLowerDamper = 1000;
    kn::JointDrive bodyLowerJointDrive;

    kn::Ref<kn::RigidBody> bodyUpperPhysics;  // upper torso
    kn::Ref<kn::D6Joint> bodyUpperJoint;
    float bodyUpperSpring = 10000;
    float bodyUpperDamper = 1000;
    kn::JointDrive bodyUpperJointDrive;

    kn::Ref<kn::RigidBody> headPhysics;
    kn::Ref<kn::D6Joint> headJoint;
    float headSpring = 500;
    float headDamper = 100;
    kn::JointDrive headJointDrive;

    kn::Ref<kn::RigidBody> armLeftPhysics;  // left upper arm
    kn::Ref<kn::D6Joint> armLeftJoint;
    float armLeftSpring = 5000;
    float armLeftDamper = 500;
    kn::JointDrive armLeftJointDrive;

    kn::Ref<kn::RigidBody> armRightPhysics;  // right upper arm
    kn::Ref<kn::D6Joint> armRightJoint;
    float armRightSpring = 5000;
    float armRightDamper = 500;
    kn::JointDrive armRightJointDrive;

    kn::Ref<kn::RigidBody> handLeftPhysics;  // left forearm and fist
    kn::Ref<kn::D6Joint> handLeftJoint;
    float handLeftSpring = 5000;
    float handLeftDamper = 500;
    kn::JointDrive handLeftJointDrive;

    kn::Ref<kn::RigidBody> handRightPhysics;  // right forearm and fist
    kn::Ref<kn::D6Joint> handRightJoint;
    float handRightSpring = 5000;
    float handRightDamper = 500;
    kn::JointDrive handRightJointDrive;

    kn::Ref<kn::RigidBody> legLeftPhysics;  // left thigh
    kn::Ref<kn::D6Joint> legLeftJoint;
    float legLeftSpring = 30000;
    float legLeftDamper = 1000;
    kn::JointDrive legLeftJointDrive;

    kn::Ref<kn::RigidBody> legRightPhysics;  // right thigh
    kn::Ref<kn::D6Joint> legRightJoint;
    float legRightSpring = 30000;
    float legRightDamper = 1000;
    kn::JointDrive legRightJointDrive;

    kn::Ref<kn::RigidBody> footLeftPhysics;  // left shin and foot
    kn::Ref<kn::D6Joint> footLeftJoint;
    float footLeftSpring = 30000;
    float footLeftDamper = 1000;
    kn::JointDrive footLeftJointDrive;

    kn::Ref<kn::RigidBody> footRightPhysics;  // right shin and foot
    kn::Ref<kn::D6Joint> footRightJoint;
    float footRightSpring = 30000;
    float footRightDamper = 1000;
    kn::JointDrive footRightJointDrive;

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

    static constexpr int kPartCount = 12;
    // One body part's fields, for code that walks all twelve in canonical order: root,
    // bodyLower, bodyUpper, head, armLeft, armRight, handLeft, handRight, legLeft, legRight,
    // footLeft, footRight.
    struct Part {
        kn::Ref<kn::RigidBody>& physics;
        kn::Ref<kn::D6Joint>& joint;
        kn::JointDrive& jointDrive;
    };
    std::array<Part, kPartCount> parts();

    void onCreated() override;

private:
    std::vector<kn::Ref<kn::D6Joint>> jointContainer;
};
