#pragma once
// What lets a fighter lose parts: its KT_Dismemberment, the twenty-two wound objects (inactive
// until their cut), the dismember sound on the body's side of each cut and the guard that puts
// away a cut-off part fallen below the arena.
//
//   <name>                   + KT_Dismemberment (its container: the scene's "Dismember")
//     Player_Container
//       every part but Root  + KT_SeveredOutBound
//         Wound_<part>       the cut face on the severed part, at its joint (the "Other" wound)
//       its parent part
//         Stump_<part>       the cut face left on the body, at the same place (the "Self"
//                            wound), with KT_SeverAudio
//
// Each face is a disc of flesh across the limb with the bone showing in its middle.
namespace kn {
class Object;
}
class KT_Dependencies;

void addDismemberment(kn::Object& fighter, KT_Dependencies& hub);
