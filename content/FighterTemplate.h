#pragma once
// The fighter template: an active ragdoll of twelve body parts, about 1.8 m tall and 70 kg,
// with its rig, state, balance and hub wired.
//
//   <name>                        KT_Dependencies, KT_Player, KT_State, KT_Procedural, KT_Controller
//     Player_Container
//       Root                      pelvis, joined to the world; holds Center_Of_Mass and
//                                 Head_Tracker (turned to look at the controller's target)
//         Center_Of_Mass          faces forward with the pelvis
//           Center_Mass_Point, Center_Check_Point
//       Body_Lower, Body_Upper, Head,
//       Arm_Left, Arm_Right,      upper arms
//       Hand_Left, Hand_Right     forearms, each with its fist "Equip_Left" / "Equip_Right"
//       Leg_Left, Leg_Right       thighs
//       Foot_Left, Foot_Right     shins, each with "Shoe_Left" and "Shoe_Toe_Left" (or _Right)
//
// The parts all hang directly under Player_Container, each with its origin at its own centre,
// so that a part's position is its centre of mass. Every part is built in the rest pose with
// the fighter's own axes (x right, y up, z forward), and every joint frame is those axes: a
// target of Inverse(E(x, y, z)) turns a part by E(x, y, z) in the fighter's frame. So, for the
// targets the fighter's components use, E(-x) bends the torso and the head forward, E(+x)
// swings a thigh forward and bends an elbow, E(-x) bends a knee and swings an arm back.
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"

#include <string>

// The colours of one fighter, as picked on screen.
struct FighterLook {
    kn::Vec4 skin;
    kn::Vec4 hair;
    kn::Vec4 top;     // the torso
    kn::Vec4 trunks;  // the pelvis
    kn::Vec4 pants;   // thighs and shins
    kn::Vec4 gloves;
    kn::Vec4 shoes;
};

extern const FighterLook kRedCorner;
extern const FighterLook kBlueCorner;

struct FighterOptions {
    std::string name = "Fighter";
    // The player's fighter: its root is tagged "Player" and its parts are on "Kinetra". An
    // opponent's parts are tagged "Enemy" and on "Kinetra (Other)", and its state is an enemy's.
    bool player = true;
    FighterLook look = kRedCorner;
};

// Builds a fighter standing on the origin of its top object, facing +z.
kn::Object& buildFighter(kn::Scene& scene, const FighterOptions& options = {});
kn::Template fighterTemplate(FighterOptions options = {});

// The rest-pose heights the fighter is built with, m above its feet.
constexpr float kFighterPelvisHeight = 0.97f;
constexpr float kFighterHeight = 1.8f;
// A shin's centre stands 0.285 m above its shoe's sole; a puff of foot dust starts 0.06 m
// above the sole, so that its 0.06 m ball of birth stays on the floor's upper side.
constexpr float kFootDustDrop = 0.225f;
