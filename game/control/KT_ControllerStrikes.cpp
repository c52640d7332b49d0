// Reach, punches and kicks of KT_Controller. Each routine runs its left side first, then its
// right side; the two sides differ only in the data of their side tables.
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/physics/RigidBody.h"
#include "game/fighter/InputSnapshot.h"
#include "game/control/KT_Controller.h"
#include "game/control/KT_Sound.h"
#include "game/fighter/BodyParts.h"
#include "game/fighter/JointTargets.h"
#include "game/fighter/KT_Dependencies.h"
#include "game/fighter/KT_Player.h"
#include "game/fighter/KT_Procedural.h"
#include "game/fighter/KT_State.h"
#include "game/weapons/KT_WeaponHolder.h"
#include "game/weapons/KT_Weapons.h"

#include <algorithm>

namespace {

constexpr float kRampRate = 2.5f;        // 1/s: a charge closes this share of its gap a second
constexpr float kForceToImpulse = 100;   // a force of 14 charges towards 1400
constexpr float kPunchResetDelay = 0.2f; // s after a release
constexpr float kKickResetDelay = 0.3f;
constexpr float kLiftShare = 1.0f / 3;   // of the kick's value, straight up on the root
constexpr float kLeastAimDistance = 0.00001f;  // m

// The charges keep their figures (a bare fist charges towards 1400, a kick towards 2000), which
// were made for a heavier, looser body than ours: thrown as they stand, a full punch sends our
// 1.5 kg forearm off at 580 m/s and slides the whole fighter 10 m, and a kick's shin leaves at
// over 1000 m/s. What is thrown is the charge in our body's measure instead. With the joints
// solved exactly the whole arm and body answer the throw: a full punch (98 N·s) lands at 47 to
// 49 m/s on a head 0.55 to 0.7 m off, pelvis to pelvis; a full kick (the shin given 80 m/s)
// leaves at 46 m/s and lands so on a body 0.9 m off (at 0.022, 44 m/s, it landed at 27).
constexpr float kPunchImpulsePerCharge = 0.07f;  // N·s thrown into the fist per unit of charge
constexpr float kKickSpeedPerCharge = 0.04f;     // m/s given to the shin per unit of charge; the lift's share too
// Likewise the support under a kick charging on the ground: 3000 N as it stands would lift our
// 70 kg fighter off its feet; this share of it (120 N) carries the raised leg.
constexpr float kSupportShare = 0.04f;

// The most the hip pulls the leg up with while a kick charges. Raising and holding the leg takes
// about 35 N·m. On the leg's own drive, without a limit, a knee raised against an opponent closer
// than 0.8 m, pelvis to pelvis, drove the two apart (the striker back 0.3 to 1 m, or over) or,
// from under, threw the opponent up, and the kick landed nothing from there. Held to this, the
// knee gives way against a body and the kick lands from 0.4 to 0.95 m off; at 100 the leg is
// too slow to wind up, and from 0.4 m the shin stays short of the opponent.
constexpr float kKickChargeTorque = 200;  // N·m

// Which way a kick on the ground is thrown: the pelvis's forward, raised by this angle. Wound up,
// the thigh stands 30 degrees above level and the shin hangs 60 degrees below it, the shoe at
// 0.75 m, under the opponent's hips; thrown level, the leg snaps straight at hip height and the
// shoe lands on the opponent's pelvis, which takes no damage, or on a thigh, and a kick into the
// air throws the striker down. Raised 18 degrees, it lands on the belly at 46 m/s, the striker's
// pelvis moving 0.2 to 0.5 m, and a miss leaves the striker standing. At 12 to 15 degrees some
// kicks still land on a thigh; at 25 a miss flings the slack leg up to the opponent's shoulder,
// where the leg's drive, restored, levers the striker off the ground (autoplayed fights threw
// fighters 17 m up); at 40 the rising leg throws the striker over.
constexpr float kKickRise = 18;  // degrees

// Where a punch is thrown: from the shoulder at a point this far above the tracked head. The arm
// hangs from the shoulder and bends at the elbow, so it turns what is thrown into the fist: a
// throw aimed from the fist at the head swings the fist past the head's side; aimed from the
// shoulder at the head, the fist keeps level with the guard (1.47 m up) and meets the top of the
// chest (1.50 m) under the head (whose underside is at 1.55 m), since the bent arm hands the
// upward share of the throw to the chest. Aimed 0.3 m higher, a full punch lands on the head at
// 47 to 49 m/s from 0.55 to 0.7 m off, pelvis to pelvis (0.25 m: from 0.6 m; 0.4 m: 46 m/s).
constexpr float kPunchAimAboveHead = 0.3f;  // m

kn::Vec3 aimAbove(const kn::Object& head) { return head.transform().position() + kn::kUp * kPunchAimAboveHead; }

// A limb is attached while its joint still hangs from a body; severed limbs hang from none.
bool attached(const kn::Ref<kn::D6Joint>& joint) { return joint && joint->connectedBody; }

// Where an arm hangs from the chest; an arm gone since its charge began aims from its fist.
kn::Vec3 shoulderOf(const kn::Ref<kn::D6Joint>& arm, kn::Vec3 fist) {
    return arm ? arm->object().transform().transformPoint(arm->anchor) : fist;
}

bool active(const kn::Ref<kn::RigidBody>& part) { return part && part->object().activeInHierarchy(); }

void drive(const kn::Ref<kn::D6Joint>& joint, const kn::JointDrive& record) {
    if (joint) joint->slerpDrive = record;
}

// ramp <- ramp + (target - ramp) × min(1, 2.5 × step)
float charge(float ramp, float target, float step) { return kn::lerp(ramp, target, kn::clamp01(kRampRate * step)); }

kn::Vec3 towards(kn::Vec3 from, kn::Vec3 to) {
    const kn::Vec3 d = to - from;
    return glm::length(d) > kLeastAimDistance ? glm::normalize(d) : kn::Vec3(0);
}

void play(KT_Sound& sound, const std::vector<kn::ClipHandle>& clips, kn::Vec3 at) {
    sound.soundToPlay = randomClip(sound.engine(), clips);
    sound.soundPoint = at;
    sound.PlayAudio();
}

}  // namespace

// ---------------------------------------------------------------- reach

struct KT_Controller::ReachSide {
    bool InputSnapshot::*input;
    bool KT_Weapons::*weaponAssigned;
    bool KT_Controller::*reachingSide;
    BodyPart arm, hand;
    kn::Quat KT_Procedural::*target;
    kn::Vec3 reachPose;  // Euler angles the arm's reach starts from
};

void KT_Controller::Reach() {
    if (!enableReach) return;
    static const ReachSide kSides[] = {
        {&InputSnapshot::mouseLeft_input, &KT_Weapons::weaponAssignedLeft, &KT_Controller::reachingLeft,
         BodyPart::armLeft, BodyPart::handLeft, &KT_Procedural::targetRotationLeft, {-90, 280, 0}},
        {&InputSnapshot::mouseRight_input, &KT_Weapons::weaponAssignedRight, &KT_Controller::reachingRight,
         BodyPart::armRight, BodyPart::handRight, &KT_Procedural::targetRotationRight, {-90, 80, 0}},
    };
    const float pitch = inputSnapshot(*dependencies).mouse_Inputs.y * reachSensitivity * engine().time().physicsStep();
    for (const ReachSide& side : kSides) ReachArm(side, pitch);

    // The torso bends with the reach; otherwise, unless a punch charges, its bend restarts
    // from the upper torso's rest target.
    KT_Procedural* procedural = dependencies->procedural.get();
    if (!procedural) return;
    KT_Player& player = *dependencies->player;
    if (reaching) {
        procedural->bendTargetRotation = procedural->bendTargetRotation * kn::E(pitch, 0, 0);
        for (kn::D6Joint* joint : {player.bodyLowerJoint.get(), player.bodyUpperJoint.get()})
            joint->targetRotation = kn::slerp(joint->targetRotation, procedural->bendTargetRotation, 8 * engine().time().physicsStep());
    } else if (!punching) {
        procedural->bendTargetRotation = procedural->bodyUpperTarget;
    }
}

void KT_Controller::ReachArm(const ReachSide& side, float pitch) {
    KT_Player& player = *dependencies->player;
    const KT_Weapons* weapons = dependencies->weapons.get();
    const kn::Ref<kn::D6Joint>& arm = player.*entryOf(side.arm).joint;
    const kn::Ref<kn::D6Joint>& hand = player.*entryOf(side.hand).joint;

    // 1. Let go, or a weapon in that hand: both body joints and the arm get their own drives.
    if (!(inputSnapshot(*dependencies).*side.input) || (weapons && weapons->*side.weaponAssigned)) {
        if (this->*side.reachingSide) {
            this->*side.reachingSide = false;
            reaching = false;
            drive(player.bodyLowerJoint, player.bodyLowerJointDrive);
            drive(player.bodyUpperJoint, player.bodyUpperJointDrive);
            drive(arm, player.*entryOf(side.arm).jointDrive);
            drive(hand, player.*entryOf(side.hand).jointDrive);
        }
        return;
    }
    // 3. A severed arm or hand does not reach.
    if (!attached(arm) || !attached(hand)) return;
    KT_Procedural* procedural = dependencies->procedural.get();
    if (!procedural) return;
    kn::Quat& target = procedural->*side.target;

    // 2.1 The first step: the torso and the arm stiffen, and the reach starts out sideways.
    if (!(this->*side.reachingSide)) {
        this->*side.reachingSide = true;
        reaching = true;
        drive(player.bodyLowerJoint, player.bodyPoseJointDrive);
        drive(player.bodyUpperJoint, player.bodyPoseJointDrive);
        drive(arm, player.armsPoseJointDrive);
        drive(hand, player.armsPoseJointDrive);
        target = kn::inverse(kn::E(side.reachPose));
    }
    // 2.2 Every step: the pointer pitches the reach.
    target = target * kn::E(pitch, 0, 0);
    arm->targetRotation = kn::slerp(arm->targetRotation, target, 10 * engine().time().physicsStep());
    pullJoint(*hand, kn::E(15, 0, 0), 10);
}

// ---------------------------------------------------------------- punches

struct KT_Controller::PunchSide {
    bool InputSnapshot::*input;
    bool KT_Weapons::*shooting;
    bool KT_Controller::*punchingSide;
    float KT_Controller::*ramp;
    BodyPart arm, hand;
    float s;  // +1 left, -1 right: which way the torso turns into the wind-up
    void (KT_Controller::*reset)();
};

const KT_Controller::PunchSide& KT_Controller::punchSide(bool left) {
    static const PunchSide kLeft{&InputSnapshot::keyPunchLeft_Input, &KT_Weapons::shootingLeft,
                                 &KT_Controller::punchingLeft, &KT_Controller::punchLeftRamp,
                                 BodyPart::armLeft, BodyPart::handLeft, 1, &KT_Controller::ResetPunchLeft};
    static const PunchSide kRight{&InputSnapshot::keyPunchRight_Input, &KT_Weapons::shootingRight,
                                  &KT_Controller::punchingRight, &KT_Controller::punchRightRamp,
                                  BodyPart::armRight, BodyPart::handRight, -1, &KT_Controller::ResetPunchRight};
    return left ? kLeft : kRight;
}

void KT_Controller::Punch() {
    if (!enablePunch) return;
    PunchHand(punchSide(true));
    PunchHand(punchSide(false));
}

void KT_Controller::ResetPunchLeft() { ResetPunch(punchSide(true)); }
void KT_Controller::ResetPunchRight() { ResetPunch(punchSide(false)); }

void KT_Controller::PunchHand(const PunchSide& side) {
    KT_Player& player = *dependencies->player;
    const bool held = inputSnapshot(*dependencies).*side.input;
    const KT_Weapons* weapons = dependencies->weapons.get();
    const bool firing = weapons && weapons->*side.shooting;
    const kn::Ref<kn::D6Joint>& arm = player.*entryOf(side.arm).joint;
    const kn::Ref<kn::D6Joint>& hand = player.*entryOf(side.hand).joint;
    KT_WeaponHolder* holder = (player.*entryOf(side.hand).physics)->object().getComponent<KT_WeaponHolder>();
    float& ramp = this->*side.ramp;

    // Charge: the value ramps towards the holder's force and the arm winds up.
    if (held && attached(arm) && attached(hand) && !firing) {
        punching = true;
        if (!(this->*side.punchingSide)) {
            this->*side.punchingSide = true;
            drive(arm, player.armsPoseJointDrive);
            drive(hand, player.armsPoseJointDrive);
        }
        if (holder) ramp = charge(ramp, holder->attackForce * kForceToImpulse, engine().time().physicsStep());
        pullJoint(*player.bodyUpperJoint, kn::E(0, side.s * 30, 0), 20);
        pullJoint(*arm, kn::E(30, side.s * 15, 0), 15);
        pullJoint(*hand, kn::E(120, 0, 0), 15);
        return;
    }

    // Release: the arm goes slack and the charge is thrown at the tracked head.
    if (!(this->*side.punchingSide) || held) return;
    this->*side.punchingSide = false;
    drive(arm, player.noJointDrive);
    drive(hand, player.noJointDrive);
    if (holder && holder->weaponPhysics && holder->attackPoint) {
        const kn::Vec3 point = holder->attackPoint->transform().position();
        // Aimed from the shoulder, above the head: see kPunchAimAboveHead.
        const kn::Vec3 d = headTracking && trackObject ? towards(shoulderOf(arm, point), aimAbove(*trackObject))
                                                       : player.rootPhysics->rotation() * kn::kForward;
        // The fighter's own muscles throw the fist: the shoulder pushes off the chest, so the
        // fighter as a whole keeps its momentum.
        const kn::Vec3 impulse = d * ramp * kPunchImpulsePerCharge;
        holder->weaponPhysics->addForceAtPosition(impulse, point, kn::ForceMode::Impulse);
        player.bodyUpperPhysics->addForce(-impulse, kn::ForceMode::Impulse);
    }
    punching = false;
    ramp = 0;
    KT_Sound* sound = dependencies->sound.get();
    if (sound && sound->soundSource && holder && !holder->attackSounds.empty())
        play(*sound, holder->attackSounds, holder->transform().position());
    ++strikesThrown;
    invoke(side.reset, kPunchResetDelay);
}

void KT_Controller::ResetPunch(const PunchSide& side) {
    strikesThrown = std::max(0, strikesThrown - 1);
    if (inputSnapshot(*dependencies).*side.input) return;  // charging again: keep the arms' drive
    KT_Player& player = *dependencies->player;
    drive(player.*entryOf(side.arm).joint, player.*entryOf(side.arm).jointDrive);
    drive(player.*entryOf(side.hand).joint, player.*entryOf(side.hand).jointDrive);
}

// ---------------------------------------------------------------- kicks

// The two legs differ in three details besides their joints: whether the charge keeps the
// leg's drive (left) or sets its own every step (right), when the charge is held up from below
// on the ground, and when a release lifts the root.
struct KT_Controller::KickSide {
    bool InputSnapshot::*input;
    bool KT_Controller::*kickingSide;
    bool KT_Controller::*kickingOther;
    float KT_Controller::*ramp;
    BodyPart leg, foot;
    kn::Ref<kn::RigidBody> KT_Controller::*shoe;
    bool drivesWhileCharging;
    bool (*supports)(const KT_Player&);
    bool (*lifts)(const KT_Player&, bool grounded, bool aimed);
    void (KT_Controller::*reset)();
};

namespace {
bool bothFeetActive(const KT_Player& p) { return active(p.footLeftPhysics) && active(p.footRightPhysics); }
}  // namespace

const KT_Controller::KickSide& KT_Controller::kickSide(bool left) {
    static const KickSide kLeft{
        &InputSnapshot::keyKickLeft_Input, &KT_Controller::kickingLeft, &KT_Controller::kickingRight,
        &KT_Controller::kickLeftRamp, BodyPart::legLeft, BodyPart::footLeft, &KT_Controller::leftShoe, false,
        [](const KT_Player& p) { return attached(p.legRightJoint); },
        [](const KT_Player& p, bool grounded, bool aimed) {
            return grounded && (aimed ? bothFeetActive(p) : attached(p.legLeftJoint));
        },
        &KT_Controller::ResetKickLeft};
    static const KickSide kRight{
        &InputSnapshot::keyKickRight_Input, &KT_Controller::kickingRight, &KT_Controller::kickingLeft,
        &KT_Controller::kickRightRamp, BodyPart::legRight, BodyPart::footRight, &KT_Controller::rightShoe, true,
        bothFeetActive,
        [](const KT_Player&, bool grounded, bool) { return grounded; }, &KT_Controller::ResetKickRight};
    return left ? kLeft : kRight;
}

void KT_Controller::Kick() {
    if (!enableKick) return;
    KickLeg(kickSide(true));
    KickLeg(kickSide(false));
}

void KT_Controller::ResetKickLeft() { ResetKick(kickSide(true)); }
void KT_Controller::ResetKickRight() { ResetKick(kickSide(false)); }

void KT_Controller::KickLeg(const KickSide& side) {
    KT_Player& player = *dependencies->player;
    const bool held = inputSnapshot(*dependencies).*side.input;
    const bool grounded = dependencies->state->Grounded();
    const kn::Ref<kn::D6Joint>& leg = player.*entryOf(side.leg).joint;
    const kn::Ref<kn::D6Joint>& foot = player.*entryOf(side.foot).joint;
    float& ramp = this->*side.ramp;
    const float step = engine().time().physicsStep();

    // Charge: on the ground one leg at a time; in the air both may.
    if (held && (!grounded || !(this->*side.kickingOther)) && attached(leg) && attached(foot)) {
        kicking = true;
        this->*side.kickingSide = true;
        if (side.drivesWhileCharging) {
            drive(leg, player.*entryOf(side.leg).jointDrive);
            drive(foot, player.*entryOf(side.foot).jointDrive);
        }
        ramp = charge(ramp, kickForce * kForceToImpulse, step);
        leg->slerpDrive.maximumForce = kKickChargeTorque;
        pullJoint(*leg, kn::E(120, 0, 0), 15);
        pullJoint(*foot, kn::E(-90, 0, 0), 12);
        if (grounded && side.supports(player))
            player.rootPhysics->addForce(kn::kUp * supportForce * kForceToImpulse * kSupportShare, kn::ForceMode::Force);
        return;
    }

    // Release: the leg goes slack and the shoe is thrown, forward and up (see kKickRise), or at
    // the head in the air.
    if (!(this->*side.kickingSide) || held) return;
    this->*side.kickingSide = false;
    drive(leg, player.noJointDrive);
    drive(foot, player.noJointDrive);
    const bool aimed = headTracking && !grounded && trackObject;
    const float thrown = ramp * kKickSpeedPerCharge;
    if (kn::RigidBody* shoe = (this->*side.shoe).get()) {
        const kn::Vec3 d = aimed ? towards(shoe->position(), trackObject->transform().position())
                                 : player.rootPhysics->rotation() * kn::E(-kKickRise, 0, 0) * kn::kForward;
        shoe->addForce(d * thrown, kn::ForceMode::VelocityChange);
        // The hip throws the leg: the pelvis takes the shoe's momentum back.
        player.rootPhysics->addForce(-d * thrown * shoe->mass, kn::ForceMode::Impulse);
    }
    if (side.lifts(player, grounded, aimed))
        player.rootPhysics->addForce({0, thrown * kLiftShare, 0}, kn::ForceMode::Impulse);
    kicking = false;
    ramp = 0;
    KT_Sound* sound = dependencies->sound.get();
    if (sound && sound->soundSource && !sound->attackSounds.empty())
        play(*sound, sound->attackSounds, (player.*entryOf(side.foot).physics)->position());
    ++strikesThrown;
    invoke(side.reset, kKickResetDelay);
}

void KT_Controller::ResetKick(const KickSide& side) {
    strikesThrown = std::max(0, strikesThrown - 1);
    KT_Player& player = *dependencies->player;
    const kn::Ref<kn::D6Joint>& leg = player.*entryOf(side.leg).joint;
    const kn::Ref<kn::D6Joint>& foot = player.*entryOf(side.foot).joint;
    drive(leg, player.*entryOf(side.leg).jointDrive);
    drive(foot, player.*entryOf(side.foot).jointDrive);
    // The leg is held where it stands, and the gait's rest-pose pull (legRestorePoseSpeed) takes
    // it back to its rest targets. Put on them at once, a knee left folded under a crouched body
    // (75 degrees off, 26 kJ in its spring) straightened in one step and threw the fighter 2.5 m
    // up; over 40 autoplayed sandbox minutes the highest pelvis rise fell from 2.71 to 1.43 m.
    if (leg) leg->targetRotation = leg->poseTarget();
    if (foot) foot->targetRotation = foot->poseTarget();
}
