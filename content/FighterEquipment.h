#pragma once
// What a fighter carries beyond its body, rig, state and balance: its input source, its hit
// points, its statistics, its impact and grab sensors, its sound service with the fighter's
// clips, the dust under its feet, what lets it lose parts (FighterDismemberment.h) and, on the
// player's fighter, the follow camera. The fighter template
// calls this on the tree it has just built, before any component is created, and every piece
// goes into the hub.
//
//   <name>                   + KT_Inputs (keyboard and mouse, or the simple AI), KT_Health,
//                              KT_Sound, CharacterStats (the base character's), FightRecord;
//                              the player's also KT_Camera
//     Camera_Follow          the player's: the smoothed pelvis the camera follows
//     Player_Container
//       every part           + KT_ImpactDetect
//       Hand_Left, Hand_Right  + KT_WeaponHolder (bare hands), KT_GrabDetector (holding on at
//                                the fist); the shins are the kicks' shoes
//       Foot_Left, Foot_Right  + KT_FootDust
//
// Scene references (the containers sounds and dust are spawned into) are the scene's to set.
namespace kn {
class Object;
}

// How the follow camera smooths the pelvis: a cut-off of this many Hz per m/s of its speed,
// so a walk (about 1.5 m/s) is followed at 3 Hz while a standing sway of millimetres a second
// is ignored.
constexpr float kFollowSmoothing = 2.0f;
// m the follow camera stands in front of the fighter: close enough to see a punch land.
constexpr float kFollowDistance = 7.0f;

void equipFighter(kn::Object& fighter, bool player);
