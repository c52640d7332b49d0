#include "game/fighter/KT_State.h"

#include "engine/core/Engine.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/control/MobileRig.h"
#include "game/fighter/BodyParts.h"
#include "game/fighter/ControllerFlags.h"
#include "game/fighter/InputSnapshot.h"
#include "game/fighter/JointTargets.h"
#include "game/fighter/KT_Dependencies.h"
#include "game/fighter/KT_Health.h"
#include "game/fighter/KT_Player.h"
#include "game/fighter/KT_Procedural.h"
#include "game/match/CharacterStats.h"
#include "game/match/SliderManager.h"
#include "game/weapons/KT_Dismemberment.h"

#include <algorithm>
#include <array>

namespace {

constexpr float kDamageCooldown = 0.3f;  // s of game time
// The ramp rates are in thousands of N·m per radian of root spring per second: at a rate of 100
// the root spring grows by 2000 a 0.02 s step.
constexpr float kRampSpringPerRate = 1000;

// A blow struck with an upper arm or a fist counts as a punch, with a foot, a shoe or a toe as a
// kick; the names are the objects' of the body-part table.
bool isPunch(std::string_view hitter) {
    if (hitter == objectNameOf(BodyPart::armLeft) || hitter == objectNameOf(BodyPart::armRight)) return true;
    return std::ranges::any_of(kStrikingPieces, [&](const StrikingPieces& side) { return hitter == side.fist; });
}
bool isKick(std::string_view hitter) {
    if (hitter == objectNameOf(BodyPart::footLeft) || hitter == objectNameOf(BodyPart::footRight)) return true;
    return std::ranges::any_of(kStrikingPieces,
                               [&](const StrikingPieces& side) { return hitter == side.shoe || hitter == side.toe; });
}

struct PartBonus {
    BodyPart part;
    float bonus;
};
// Hit points a blow takes on top of the striker's damage, by the struck part; other parts
// (hands, feet, the root) take nothing.
constexpr std::array<PartBonus, 7> kPartBonus = {{
    {BodyPart::head, 5}, {BodyPart::bodyLower, 4}, {BodyPart::bodyUpper, 3}, {BodyPart::legLeft, 2},
    {BodyPart::legRight, 2}, {BodyPart::armLeft, 1}, {BodyPart::armRight, 1},
}};

// How a fighter getting up from a knock-out spreads its legs: each leg and foot joint's rest
// target composed with a fixed turn.
struct Splay {
    BodyPart part;
    kn::Quat spread;
};
const std::array<Splay, 4> kGettingUpSplay = {{
    {BodyPart::legLeft, kn::E(0, 10, 30)},
    {BodyPart::footLeft, kn::E(-100, 10, 0)},
    {BodyPart::legRight, kn::E(0, -10, -30)},
    {BodyPart::footRight, kn::E(-100, -10, 0)},
}};

}  // namespace

// ---------------------------------------------------------------- schedule

void KT_State::onStart() {
    // The player's death panel is the one the on-screen controls carry.
    if (!isEnemy) {
        if (MobileRig* rig = MobileRig::GetInstance()) deathScreen = rig->DeathUI;
    }
    SpringSetup();
}

void KT_State::onPhysicsStep() {
    Balance();
    if (isAlive) ActiveMode();
    HoldRoot();
}

void KT_State::onLateUpdate() {
    if (isAlive) return;
    DeathToStars();
    DeathScreen();
    LetBodyRest();
}

void KT_State::SpringSetup() {
    rootSpringRecord = dependencies->player->rootJointDrive.positionSpring;
    springRamp = rootSpringRecord;
}

// ---------------------------------------------------------------- ground and balance

bool KT_State::Grounded() {
    hitGround = groundContact.get(engine(), [&] {
        kn::Vec3 origin = dependencies->player->rootPhysics->position();
        return kn::PhysicsWorld::of(engine()).sphereCast(origin, groundCheckRadius, -kn::kUp, groundCheckHeight,
                                                         groundLayer);
    });
    return hitGround.has_value();
}

void KT_State::Balance() {
    KT_Player& player = *dependencies->player;

    // The ground check of this step.
    bool g = Grounded();
    isGrounded = g;

    // Held by another fighter: the root stays weak.
    if (isBeingPickedUp && active) {
        active = false;
        balanced = false;
        springRamp = 0;
    }

    // On the ground.
    if (g) {
        if (active) {
            // nothing more
        } else if (!isKnockedOut) {
            if (!balanced) active = true;  // the ramp starts in this same step
        } else if (ragdollTimer < ragdollModeDuration) {
            ragdollTimer += engine().time().physicsStep();
        } else {
            ragdollTimer = 0;
            active = true;
        }
        return;
    }

    // Falling: the root goes limp. Rising in the air keeps the drives.
    if (player.rootPhysics->velocity().y < 0) {
        setDrive(player.rootJoint, player.noJointDrive);
        springRamp = 0;
        active = false;
        balanced = false;
    }
}

void KT_State::ActiveMode() {
    if (!active) return;
    KT_Player& player = *dependencies->player;

    // Ramp the root spring back.
    if (springRamp < rootSpringRecord) {
        bool input = hasMovementInput();
        float rate = isKnockedOut ? (input ? balanceRecoverySpeed : recoverySpeed)
                                  : (input ? balanceRecoverySpeed : balanceRecoverySpeed / 3);
        springRamp += rate * kRampSpringPerRate * kn::clamp01(engine().time().physicsStep());
        player.rootJointDrive.positionSpring = float(springRamp);
        player.rootJointDrive.positionDamper = gettingUpDamper;
        setDrive(player.rootJoint, player.rootJointDrive);

        // Getting up from a knock-out the legs pull with the root and spread.
        if (isKnockedOut && dependencies->procedural) {
            const KT_Procedural& procedural = *dependencies->procedural;
            for (const Splay& leg : kGettingUpSplay) {
                kn::D6Joint* joint = (player.*entryOf(leg.part).joint).get();
                if (!joint || severed(*joint)) continue;
                joint->slerpDrive = player.rootJointDrive;
                joint->targetRotation = normalise(procedural.*entryOf(leg.part).restTarget) * leg.spread;
            }
        }
    }

    // Back on its feet: every joint its own drive again.
    if (springRamp >= rootSpringRecord && !balanced) {
        player.rootJointDrive.positionSpring = rootSpringRecord;
        player.rootJointDrive.positionDamper = player.rootDamper;
        for (const BodyPartEntry& part : kBodyParts)
            if (kn::D6Joint* joint = (player.*part.joint).get()) joint->slerpDrive = player.*part.jointDrive;
        balanced = true;
        isKnockedOut = false;
        if (knockedOutStars) engine().destroy(*knockedOutStars);
    }
}

// At rest is on its feet with nothing of its own under way; the controller's flags are those of
// its last physics step.
void KT_State::HoldRoot() {
    KT_Player& player = *dependencies->player;
    if (!player.rootJoint) return;
    bool atRest = active && balanced && isGrounded && !isBeingPickedUp;
    if (const ControllerFlags* controller = dependencies->controller.get()) {
        atRest = atRest && kn::isZero(controller->moveDir) && !controller->running && !controller->jumping &&
                 !controller->kneeling && !controller->reaching && !controller->striking && !controller->holding;
    }
    const bool gettingUp = !balanced;
    const kn::Vec3 pelvisUp = player.rootPhysics->rotation() * kn::kUp;
    player.rootJoint->slerpDrive.maximumForce =
        rootYield.maximumForce(gettingUp, atRest, pelvisUp, player.rootPhysics->velocity(), engine().time().physicsStep());
}

// ---------------------------------------------------------------- blows

void KT_State::Damaged(std::string_view hitterName, const CharacterStats* characterStats) {
    // The push.
    if (impactedPart) impactedPart->addForce(impactDir * impactForce, kn::ForceMode::Impulse);

    // Hit points found on the first blow when the template left them unset.
    if (!health) {
        if (kn::Object* tagged = engine().findWithTag(isEnemy ? "Enemy" : "Player"))
            health = tagged->getComponent<KT_Health>();
    }

    // The striker's damage, by what struck.
    float base = 0;
    if (characterStats && isPunch(hitterName)) base = characterStats->punchDamage;
    if (characterStats && isKick(hitterName)) base = characterStats->kickDamage;

    DoDamage(base);

    // The hit effect where the blow landed.
    if (impactedPart) spawnEffect(impactParticle, impactedPart->position(), particleContainer.get());
}

void KT_State::DoDamage(float add) {
    // At most one hit a cooldown, whatever part it lands on. One blow may meet several parts in
    // the same physics step (a kick to the belly brushes the hips), and the physics tells of
    // them in the order the bodies were made, the pelvis first: a part that takes nothing does
    // not use up the blow for one struck in that same step that does.
    const double step = engine().time().fixedTime();
    const bool sameBlowLandsAgain = canBeDamagedAgain && !cooldownTookHitPoints && cooldownStep == step;
    if (canBeDamagedAgain && !sameBlowLandsAgain) return;
    if (!canBeDamagedAgain) {
        canBeDamagedAgain = true;
        cooldownStep = step;
        cooldownTookHitPoints = false;
        startSequence(WaitForDamageAgain());
    }

    // Only the seven damage-bearing parts take hit points.
    const kn::Object* part = impactedPart ? &impactedPart->object() : nullptr;
    auto bonus = std::find_if(kPartBonus.begin(), kPartBonus.end(),
                              [&](const PartBonus& b) { return part && part->name == objectNameOf(b.part); });
    if (bonus == kPartBonus.end()) return;
    cooldownTookHitPoints = true;

    // Hit points may go below zero; the hit points' own check acts on that.
    if (health) health->playerHealth -= add + bonus->bonus;
    // 5. The bar of whoever was struck; scenes without a match have none.
    if (isEnemy) {
        if (SliderManagerEnemy* bar = SliderManagerEnemy::ExistingInstance()) bar->UpdateHealth();
    } else if (SliderManager* bar = SliderManager::ExistingInstance()) {
        bar->UpdateHealth();
    }
}

kn::Sequence KT_State::WaitForDamageAgain() {
    co_await kn::waitSeconds(kDamageCooldown);
    canBeDamagedAgain = false;
}

void KT_State::KnockedOut() {
    KT_Player& player = *dependencies->player;

    // The knock-out blow pushes the head, and the upper torso half as hard.
    player.headPhysics->addForce(impactDir * KnockReactForce, kn::ForceMode::Impulse);
    player.bodyUpperPhysics->addForce(impactDir * KnockReactForce * 0.5f, kn::ForceMode::Impulse);

    // The knocked-out effect at the head.
    kn::Vec3 head = player.headPhysics->position();
    spawnEffect(knockedOutParticle, head, particleContainer.get());

    // Stars only for a living fighter that was not knocked out already.
    if (!isKnockedOut) {
        if (knockedOutStars) engine().destroy(*knockedOutStars);
        if (isAlive) knockedOutStars = spawnEffect(koStarsParticle, head, &player.headPhysics->object());
    }

    RagdollMode();
}

void KT_State::RagdollMode() {
    KT_Player& player = *dependencies->player;
    active = false;
    balanced = false;
    isKnockedOut = true;
    springRamp = 0;
    setDrive(player.rootJoint, player.noJointDrive);
    for (std::size_t i = 1; i < player.playerJoints.size(); ++i) {
        kn::D6Joint* joint = player.playerJoints[i].get();
        if (joint && !severed(*joint)) joint->slerpDrive = player.ragdollJointDrive;
    }
}

// ---------------------------------------------------------------- death

void KT_State::DeathToStars() {
    if (knockedOutStars) engine().destroy(*knockedOutStars);
}

void KT_State::LetBodyRest() {
    KT_Player& player = *dependencies->player;
    for (const BodyPartEntry& part : kBodyParts)
        if (kn::RigidBody* body = (player.*part.physics).get()) body->drivesKeepAwake = false;
}

void KT_State::DeathScreen() {
    if (deathScreen && !deathScreen->activeSelf()) deathScreen->setActive(true);
}

// ---------------------------------------------------------------- helpers

bool KT_State::severed(const kn::D6Joint& joint) const {
    const KT_Dismemberment* dismember = dependencies->dismember.get();
    return dismember && dismember->dismemberContainer && joint.object().parent() == dismember->dismemberContainer.get();
}

bool KT_State::hasMovementInput() const { return !kn::isZero(inputSnapshot(*dependencies).key_Inputs); }

kn::Object* KT_State::spawnEffect(const kn::Template& effect, kn::Vec3 position, kn::Object* parent) {
    if (!effect) return nullptr;
    return &engine().spawn(effect, position, kn::kIdentity, parent);
}
