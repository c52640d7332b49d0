// The rig after creation: every joint pulls with its own part's record, the joint list is in
// canonical order, and the presets are what their names say.
#include "FighterWorld.h"

#include <cmath>

namespace fighter_test {
namespace {

struct PartCase {
    const char* object;  // the part's object under Player_Container
    float spring, damper;
    float maximumForce = INFINITY;
};
// Canonical order, with the default drive of each part: only the hips' torque is limited.
const PartCase kParts[] = {
    {"Root", 60000, 1000},         {"Body_Lower", 15000, 1000},    {"Body_Upper", 10000, 1000}, {"Head", 500, 100},
    {"Arm_Left", 5000, 500},       {"Arm_Right", 5000, 500},       {"Hand_Left", 5000, 500},    {"Hand_Right", 5000, 500},
    {"Leg_Left", 30000, 300, 800}, {"Leg_Right", 30000, 300, 800}, {"Foot_Left", 30000, 300},   {"Foot_Right", 30000, 300},
};

using Rig = FighterWorld;

TEST_F(Rig, EveryJointPullsWithItsOwnPartsDriveInCanonicalOrder) {
    Fighter f = spawn();
    ASSERT_EQ(f.rig.playerJoints.size(), 12u);
    EXPECT_EQ(f.rig.playerJoints[0].get(), f.rig.rootJoint.get());
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(kParts[i].object);
        kn::D6Joint* joint = f.rig.playerJoints[i].get();
        ASSERT_NE(joint, nullptr);
        const BodyPartEntry& part = kBodyParts[i];
        EXPECT_EQ(joint, (f.rig.*part.joint).get());
        EXPECT_EQ(joint->object().path(), std::string("Fighter/Player_Container/") + kParts[i].object);
        EXPECT_EQ(joint->body(), (f.rig.*part.physics).get());
        EXPECT_EQ(joint->slerpDrive.positionSpring, kParts[i].spring);
        EXPECT_EQ(joint->slerpDrive.positionDamper, kParts[i].damper);
        EXPECT_EQ(joint->slerpDrive.maximumForce, kParts[i].maximumForce);
        EXPECT_EQ(joint->slerpDrive, f.rig.*part.jointDrive);
    }
    // The root joint hangs from the world; every other from the part above it.
    EXPECT_FALSE(f.rig.rootJoint->connectedBody);
    EXPECT_EQ(f.rig.headJoint->connectedBody.get(), f.rig.bodyUpperPhysics.get());
    EXPECT_EQ(f.rig.footLeftJoint->connectedBody.get(), f.rig.legLeftPhysics.get());
}

TEST_F(Rig, PresetsAreBuiltFromTheirOwnPairs) {
    Fighter f = spawn();
    struct Preset {
        const char* name;
        kn::JointDrive drive;
        float spring, damper;
    };
    const Preset presets[] = {
        {"armsPose", f.rig.armsPoseJointDrive, 30000, 1000}, {"bodyPose", f.rig.bodyPoseJointDrive, 30000, 1000},
        {"grab", f.rig.grabJointDrive, 1500, 250},           {"ragdoll", f.rig.ragdollJointDrive, 500, 50},
        {"no", f.rig.noJointDrive, 0, 0},
    };
    for (const Preset& p : presets) {
        SCOPED_TRACE(p.name);
        EXPECT_EQ(p.drive.positionSpring, p.spring);
        EXPECT_EQ(p.drive.positionDamper, p.damper);
        EXPECT_TRUE(std::isinf(p.drive.maximumForce));
    }
    EXPECT_FALSE(f.rig.noJointDrive.active());
}

TEST_F(Rig, ATemplatesDamperChangesOnlyItsOwnPartsDrive) {
    Fighter f = spawn({}, kn::Vec3(0), [](kn::Object& built) { built.getComponent<KT_Player>()->bodyLowerDamper = 1234; });
    EXPECT_EQ(f.rig.bodyLowerJoint->slerpDrive.positionDamper, 1234);
    EXPECT_EQ(f.rig.bodyLowerJoint->slerpDrive.positionSpring, 15000);
    for (int i = 0; i < 12; ++i) {
        if (i == 1) continue;
        SCOPED_TRACE(kParts[i].object);
        EXPECT_EQ(f.rig.playerJoints[i]->slerpDrive.positionDamper, kParts[i].damper);
    }
}

// A record is a copy: changing it after creation leaves the joint alone until it is assigned.
TEST_F(Rig, ARecordChangedLaterDoesNotReachItsJointUntilAssigned) {
    Fighter f = spawn();
    f.rig.headJointDrive.positionSpring = 7;
    EXPECT_EQ(f.rig.headJoint->slerpDrive.positionSpring, 500);
    f.rig.headJoint->slerpDrive = f.rig.headJointDrive;
    EXPECT_EQ(f.rig.headJoint->slerpDrive.positionSpring, 7);
}

// With the root held, a head given a target 40° away turns towards it on its own drive and does
// not move at all on the `no` preset.
TEST_F(Rig, TheNoPresetExertsNoPull) {
    auto hanging = [](kn::Object& built) {
        built.getComponent<KT_Player>()->rootPhysics->isKinematic = true;
        for (auto* body : built.getComponentsInChildren<kn::RigidBody>()) body->useGravity = false;
        built.getComponent<KT_Procedural>()->setEnabled(false);  // its rest pose would pull the head back
    };
    Fighter pulled = spawn({.name = "Pulled"}, {-2, 0.5f, 0}, hanging);
    Fighter slack = spawn({.name = "Slack"}, {2, 0.5f, 0}, hanging);
    step();
    slack.rig.headJoint->slerpDrive = slack.rig.noJointDrive;
    for (Fighter* f : {&pulled, &slack}) f->rig.headJoint->targetRotation = kn::inverse(kn::E(40, 0, 0));
    const kn::Quat slackStart = slack.rig.headPhysics->rotation();
    step(50);
    EXPECT_GT(kn::angleBetween(pulled.rig.headPhysics->rotation(), kn::kIdentity), 20);
    EXPECT_LT(kn::angleBetween(slack.rig.headPhysics->rotation(), slackStart), 0.5f);
}

}  // namespace
}  // namespace fighter_test
