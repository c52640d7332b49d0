#pragma once
// The fighter's twelve body parts, once. Each row names a part, the object that carries it under
// "Player_Container", the part its joint hangs from, and the rig's and the balance's fields for
// it. The template builds and wires the parts from this table, the rig derives its records and
// joint list from it, and the damage rules read the object names from it, so that a rename here
// renames every use.
//
// Canonical order (the order of playerJoints): root, bodyLower, bodyUpper, head, armLeft,
// armRight, handLeft, handRight, legLeft, legRight, footLeft, footRight.
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/physics/D6Joint.h"
#include "engine/physics/JointDrive.h"
#include "engine/physics/RigidBody.h"
#include "game/fighter/KT_Player.h"
#include "game/fighter/KT_Procedural.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

enum class BodyPart { root, bodyLower, bodyUpper, head, armLeft, armRight, handLeft, handRight, legLeft, legRight, footLeft, footRight };

struct BodyPartEntry {
    BodyPart part;
    std::string_view objectName;    // the part's object, directly under Player_Container
    std::optional<BodyPart> parent;  // the part its joint hangs from; none: the world
    kn::Ref<kn::RigidBody> KT_Player::*physics;
    kn::Ref<kn::D6Joint> KT_Player::*joint;
    float KT_Player::*spring;
    float KT_Player::*damper;
    kn::JointDrive KT_Player::*jointDrive;
    kn::Quat KT_Procedural::*restTarget;  // none for the root, whose target is the facing
};

// clang-format off
inline constexpr std::array<BodyPartEntry, 12> kBodyParts = {{
    {BodyPart::root, "Root", std::nullopt, &KT_Player::rootPhysics, &KT_Player::rootJoint,
     &KT_Player::rootSpring, &KT_Player::rootDamper, &KT_Player::rootJointDrive, nullptr},
    {BodyPart::bodyLower, "Body_Lower", BodyPart::root, &KT_Player::bodyLowerPhysics, &KT_Player::bodyLowerJoint,
     &KT_Player::bodyLowerSpring, &KT_Player::bodyLowerDamper, &KT_Player::bodyLowerJointDrive, &KT_Procedural::bodyLowerTarget},
    {BodyPart::bodyUpper, "Body_Upper", BodyPart::bodyLower, &KT_Player::bodyUpperPhysics, &KT_Player::bodyUpperJoint,
     &KT_Player::bodyUpperSpring, &KT_Player::bodyUpperDamper, &KT_Player::bodyUpperJointDrive, &KT_Procedural::bodyUpperTarget},
    {BodyPart::head, "Head", BodyPart::bodyUpper, &KT_Player::headPhysics, &KT_Player::headJoint,
     &KT_Player::headSpring, &KT_Player::headDamper, &KT_Player::headJointDrive, &KT_Procedural::headTarget},
    {BodyPart::armLeft, "Arm_Left", BodyPart::bodyUpper, &KT_Player::armLeftPhysics, &KT_Player::armLeftJoint,
     &KT_Player::armLeftSpring, &KT_Player::armLeftDamper, &KT_Player::armLeftJointDrive, &KT_Procedural::armLeftTarget},
    {BodyPart::armRight, "Arm_Right", BodyPart::bodyUpper, &KT_Player::armRightPhysics, &KT_Player::armRightJoint,
     &KT_Player::armRightSpring, &KT_Player::armRightDamper, &KT_Player::armRightJointDrive, &KT_Procedural::armRightTarget},
    {BodyPart::handLeft, "Hand_Left", BodyPart::armLeft, &KT_Player::handLeftPhysics, &KT_Player::handLeftJoint,
     &KT_Player::handLeftSpring, &KT_Player::handLeftDamper, &KT_Player::handLeftJointDrive, &KT_Procedural::handLeftTarget},
    {BodyPart::handRight, "Hand_Right", BodyPart::armRight, &KT_Player::handRightPhysics, &KT_Player::handRightJoint,
     &KT_Player::handRightSpring, &KT_Player::handRightDamper, &KT_Player::handRightJointDrive, &KT_Procedural::handRightTarget},
    {BodyPart::legLeft, "Leg_Left", BodyPart::root, &KT_Player::legLeftPhysics, &KT_Player::legLeftJoint,
     &KT_Player::legLeftSpring, &KT_Player::legLeftDamper, &KT_Player::legLeftJointDrive, &KT_Procedural::legLeftTarget},
    {BodyPart::legRight, "Leg_Right", BodyPart::root, &KT_Player::legRightPhysics, &KT_Player::legRightJoint,
     &KT_Player::legRightSpring, &KT_Player::legRightDamper, &KT_Player::legRightJointDrive, &KT_Procedural::legRightTarget},
    {BodyPart::footLeft, "Foot_Left", BodyPart::legLeft, &KT_Player::footLeftPhysics, &KT_Player::footLeftJoint,
     &KT_Player::footLeftSpring, &KT_Player::footLeftDamper, &KT_Player::footLeftJointDrive, &KT_Procedural::footLeftTarget},
    {BodyPart::footRight, "Foot_Right", BodyPart::legRight, &KT_Player::footRightPhysics, &KT_Player::footRightJoint,
     &KT_Player::footRightSpring, &KT_Player::footRightDamper, &KT_Player::footRightJointDrive, &KT_Procedural::footRightTarget},
}};
// clang-format on

inline constexpr int kBodyPartCount = int(kBodyParts.size());

constexpr const BodyPartEntry& entryOf(BodyPart part) { return kBodyParts[std::size_t(part)]; }
constexpr std::string_view objectNameOf(BodyPart part) { return entryOf(part).objectName; }

// The object that holds every body part, directly under the fighter's root object.
inline constexpr std::string_view kPartsContainer = "Player_Container";
// A part's path below the fighter's root object: "Player_Container/Root".
inline std::string partPath(BodyPart part) { return std::string(kPartsContainer) + "/" + std::string(objectNameOf(part)); }

// The striking pieces of one side: the fist on the forearm, the shoe and its toe on the shin.
// Their names, with the upper arms' and the feet's, are what a blow's damage is read from.
struct StrikingPieces {
    BodyPart hand, foot;
    std::string_view fist, shoe, toe;
};
inline constexpr std::array<StrikingPieces, 2> kStrikingPieces = {{
    {BodyPart::handLeft, BodyPart::footLeft, "Equip_Left", "Shoe_Left", "Shoe_Toe_Left"},
    {BodyPart::handRight, BodyPart::footRight, "Equip_Right", "Shoe_Right", "Shoe_Toe_Right"},
}};
