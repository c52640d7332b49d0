#include "content/FighterEquipment.h"

#include "content/BaseCharacterStats.h"
#include "content/FighterTemplate.h"
#include "content/FootDustEffect.h"
#include "content/SoundSourceTemplate.h"
#include "engine/audio/ClipLibrary.h"
#include "engine/core/Object.h"
#include "engine/physics/RigidBody.h"
#include "game/control/KT_FootDust.h"
#include "game/control/KT_Inputs.h"
#include "game/control/FightRecord.h"
#include "game/control/KT_Controller.h"
#include "game/control/KT_ImpactDetect.h"
#include "game/control/KT_Sound.h"
#include "game/fighter/BodyParts.h"
#include "game/fighter/KT_Camera.h"
#include "game/fighter/KT_Dependencies.h"
#include "game/fighter/KT_Health.h"
#include "game/fighter/KT_State.h"
#include "game/match/CharacterStats.h"
#include "game/weapons/KT_WeaponHolder.h"

#include <vector>

namespace {

// Where the simple AI stops walking up and strikes: pelvis to the opponent's head. Our fists
// land from 0.75 to 0.9 m pelvis to pelvis (1.0 to 1.15 m to a head 0.69 m above the pelvis).
// Under the exact joint solve a fighter that stops walking no longer coasts a step closer: from
// 1.3 m two AI fighters stood 1.0 to 1.1 m apart, pelvis to pelvis, and of eight autoplayed
// arena fights none ended in two minutes; from 1.05 m six did. From the 3 m the AI was made with
// it strikes the air from 2 m off, where its own blows' recoil leaves it.
constexpr float kStrikeReach = 1.05f;  // m

std::vector<kn::ClipHandle> takesOf(std::initializer_list<const char*> families) {
    std::vector<kn::ClipHandle> clips;
    for (const char* family : families) {
        auto takes = kn::ClipLibrary::family(family);
        clips.insert(clips.end(), takes.begin(), takes.end());
    }
    return clips;
}

kn::Object& partOf(kn::Object& fighter, BodyPart part) { return *fighter.findChild(partPath(part)); }

void addInputs(kn::Object& fighter, KT_Dependencies& hub, bool player) {
    auto& inputs = fighter.addComponent<KT_Inputs>();
    inputs.dependencies = hub;
    inputs.simpleAI = !player;  // an opponent fights by itself; the player's reads the keyboard
    inputs.strikeDistance = kStrikeReach;
    hub.inputs = inputs;
}

// The camera follows a marker that it keeps at the smoothed pelvis; it keeps the scene
// camera's starting height and sideways offset and stands kFollowDistance away on z.
void addFollowCamera(kn::Object& fighter, KT_Dependencies& hub) {
    auto& camera = fighter.addComponent<KT_Camera>();
    kn::Object& marker = fighter.createChild("Camera_Follow");
    camera.dependencies = hub;
    camera.stabilizeTarget = &partOf(fighter, BodyPart::root);
    camera.stabilizer = &marker;
    camera.followPoint = &marker;
    camera.offset = kFollowDistance;
    camera.stabilizeFrequency = kFollowSmoothing;
    camera.stabilizing.frequency = kFollowSmoothing;
    hub.playerCamera = camera;
}

void addHealth(kn::Object& fighter, KT_Dependencies& hub, bool player) {
    auto& health = fighter.addComponent<KT_Health>();
    health.dependencies = hub;
    health.isPlayer = player;
    health.head = &partOf(fighter, BodyPart::head);
    hub.health = health;
    // The state's blows take this fighter's own hit points, never those of whoever is tagged.
    if (KT_State* state = hub.state.get()) state->health = health;
}

void addSound(kn::Object& fighter, KT_Dependencies& hub) {
    auto& sound = fighter.addComponent<KT_Sound>();
    sound.dependencies = hub;
    sound.soundSource = buildSoundSource;
    sound.jumpSounds = takesOf({"jump"});
    sound.attackSounds = takesOf({"whoosh"});
    sound.knockoutSound = takesOf({"knockout"});
    sound.fleshImpactSounds = takesOf({"punch", "kick"});
    sound.dismemberSounds = takesOf({"dismember"});
    sound.equipSound = kn::ClipLibrary::get("click1");
    sound.dropSound = kn::ClipLibrary::get("click2");
    hub.sound = sound;
}

void addFootDust(kn::Object& fighter, KT_Dependencies& hub) {
    for (BodyPart foot : {BodyPart::footLeft, BodyPart::footRight}) {
        auto& dust = partOf(fighter, foot).addComponent<KT_FootDust>();
        dust.dependencies = hub;
        dust.dustParticle = buildFootDust;
        dust.dustDrop = kFootDustDrop;
    }
}

// Every part senses the blows it takes; the root keeps the record of them.
void addImpactSensors(kn::Object& fighter, KT_Dependencies& hub) {
    for (const BodyPartEntry& entry : kBodyParts) partOf(fighter, entry.part).addComponent<KT_ImpactDetect>().dependencies = hub;
    fighter.addComponent<FightRecord>();
}

// Each forearm holds what its punches throw: bare-handed, itself. The shins are what kicks throw;
// the shoes and toes that strike are colliders on them.
void addStrikingLimbs(kn::Object& fighter, KT_Dependencies& hub) {
    for (const StrikingPieces& side : kStrikingPieces) {
        kn::Object& forearm = partOf(fighter, side.hand);
        auto& holder = forearm.addComponent<KT_WeaponHolder>();
        holder.dependencies = hub;
        holder.attackPoint = forearm.findChild(side.fist);
    }
    KT_Controller& controller = *fighter.getComponent<KT_Controller>();
    controller.leftShoe = partOf(fighter, BodyPart::footLeft).getComponent<kn::RigidBody>();
    controller.rightShoe = partOf(fighter, BodyPart::footRight).getComponent<kn::RigidBody>();
}

// The base character's statistics, applied to this fighter's own components.
void addStats(kn::Object& fighter, KT_Dependencies& hub) {
    auto& stats = fighter.addComponent<CharacterStats>();
    const BaseCharacterStats& base = kBaseCharacterStats;
    stats.punchDamage = base.punchDamage;
    stats.kickDamage = base.kickDamage;
    stats.addKickForce = base.addKickForce;
    stats.addPunchForce = base.addPunchForce;
    stats.addResistance = base.addResistance;
    stats.addMaxHp = base.addMaxHp;
    stats.characterHealth = hub.health;
    stats.characterController = fighter.getComponent<KT_Controller>();
    stats.characterState = hub.state;
}

}  // namespace

void equipFighter(kn::Object& fighter, bool player) {
    KT_Dependencies& hub = *fighter.getComponent<KT_Dependencies>();
    addInputs(fighter, hub, player);
    if (player) addFollowCamera(fighter, hub);
    addHealth(fighter, hub, player);
    addSound(fighter, hub);
    addFootDust(fighter, hub);
    addStats(fighter, hub);
    addImpactSensors(fighter, hub);
    addStrikingLimbs(fighter, hub);
}
