#pragma once
// The hand side of every punch, one on each hand: what a punch of this hand throws, where, how
// hard and with which sounds. Bare-handed it describes the hand itself, filled in when created
// from the hand's own body and from the fighter's controller and sound; while a weapon is held
// the weapon handling rewrites it with the weapon's values, so that the same punch swings the
// weapon.
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <vector>

class KT_Dependencies;
namespace kn {
class AudioSource;
class Object;
class RigidBody;
}  // namespace kn

class KT_WeaponHolder : public kn::Component {
public:
    kn::Ref<KT_Dependencies> dependencies;
    float attackForce = 100;                 // a punch ramps towards this × 100 N·s; bare hands: the controller's punchForce
    kn::Ref<kn::RigidBody> weaponPhysics;    // the body a punch throws: the hand's own
    kn::Ref<kn::Object> attackPoint;         // where the punch's impulse acts: the template's fist, else the hand's own object
    kn::Ref<kn::AudioSource> weaponAudioSource;  // kept for the scene; nothing reads it
    std::vector<kn::ClipHandle> attackSounds;    // one is played at each punch: the fighter's attack sounds

    void onCreated() override;
};
