#include "game/fighter/KT_State.h"

#include "engine/core/Engine.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/control/KT_Inputs.h"
#include "game/control/MobileRig.h"
#include "game/fighter/JointTargets.h"
#include "game/fighter/KT_Dependencies.h"
#include "game/fighter/KT_Health.h"
#include "game/fighter/KT_Player.h"
#include "game/fighter/KT_Procedural.h"
#include "game/match/CharacterStats.h"
#include "game/weapons/KT_Dismemberment.h"

#include <algorithm>
#include <array>

namespace {

constexpr float kDamageCooldown = 0.3f;  // s of game time

// The names of the striking objects that count as a punch and as a kick.
constexpr std::array<std::string_view, 4> kPunchHitters = {"Arm_Left", "Arm_Right", "Equip_Right", "Equip_Left"};
constexpr std::array<std::string_view, 6> kKickHitters = {"Foot_Left", "Foot_Right", "Shoe_Left",
                                                          "Shoe_Right", "Shoe_Toe_Left", "Shoe_Toe_Right"};

struct PartBonus {
    std::string_view part;
    float bonus;
};
// Hit points a blow takes on top of the striker's damage, by the struck part; other parts
// (hands, feet, the root) take nothing.
constexpr std::array<PartBonus, 7> kPartBonus = {{
    {"Head", 5}, {"Body_Lower", 4}, {"Body_Upper", 3}, {"Leg_Left", 2}, {"Leg_Right", 2}, {"Arm_Left", 1}, {"Arm_Right", 1},
}};

bool contains(auto& names, std::string_view name) { return std::find(names.begin(), names.end(), name) != names.end(); }

}  // namespace

// ---------------------------------------------------------------- schedule

void KT_State::onStart() {
    // 1.1 The player's death panel is the one the on-screen controls carry.
    if (!isEnemy) {
        if (MobileRig* rig = MobileRig::GetInstance()) deathScreen = rig->DeathUI;
    }
    SpringSetup();  // 1.2
}

void KT_State::onPhysicsStep() {
    Balance();
    if (isAlive) ActiveMode();
}

void KT_State::onLateUpdate() {
    if (isAlive) return;
    DeathToStars();
    DeathScreen();
}

void KT_State::SpringSetup() {
    rootSpringRecord = dependencies->player->rootJointDrive.positionSpring;
    springRamp = rootSpringRecord;
}

// ---------------------------------------------------------------- ground and balance

bool KT_State::Grounded() {
    kn::Vec3 origin = dependencies->player->rootPhysics->position();
    hitGround = kn::PhysicsWorld::of(engine()).sphereCast(origin, groundCheckRadius, -kn::kUp, groundCheckHeight, groundLayer);
    return hitGround.has_value();
}

void KT_State::Balance() {
    KT_Player& player = *dependencies->player;

    // 1.
    bool g = Grounded();
    isGrounded = g;

    // 2. Held by another fighter: the root stays weak.
    if (isBeingPickedUp && active) {
        active = false;
        balanced = false;
        springRamp = 0;
    }

    // 3. On the ground.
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

    // 4. Falling: the root goes limp. Rising in the air keeps the drives.
    if (player.rootPhysics->velocity().y < 0) {
        player.rootJoint->slerpDrive = player.noJointDrive;
        springRamp = 0;
        active = false;
        balanced = false;
    }
}

void KT_State::ActiveMode() {
    if (!active) return;
    KT_Player& player = *dependencies->player;

    // 1. Ramp the root spring back.
    if (springRamp < rootSpringRecord) {
        bool input = hasMovementInput();
        float rate = isKnockedOut ? (input ? balanceRecoverySpeed : recoverySpeed)
                                  : (input ? balanceRecoverySpeed : balanceRecoverySpeed / 3);
        springRamp += rate * 1000 * kn::clamp01(engine().time().physicsStep());
        player.rootJointDrive.positionSpring = float(springRamp);
        player.rootJointDrive.positionDamper = gettingUpDamper;
        player.rootJoint->slerpDrive = player.rootJointDrive;

        // Getting up from a knock-out the legs pull with the root and spread.
        if (isKnockedOut && dependencies->procedural) {
            const KT_Procedural& procedural = *dependencies->procedural;
            struct Splay {
                kn::D6Joint* joint;
                kn::Quat restTarget;
                kn::Quat spread;
            };
            const Splay legs[] = {
                {player.legLeftJoint.get(), procedural.legLeftTarget, kn::E(0, 10, 30)},
                {player.footLeftJoint.get(), procedural.footLeftTarget, kn::E(-100, 10, 0)},
                {player.legRightJoint.get(), procedural.legRightTarget, kn::E(0, -10, -30)},
                {player.footRightJoint.get(), procedural.footRightTarget, kn::E(-100, -10, 0)},
            };
            for (const Splay& leg : legs) {
                if (!leg.joint || severed(*leg.joint)) continue;
                leg.joint->slerpDrive = player.rootJointDrive;
                leg.joint->targetRotation = normalise(leg.restTarget) * leg.spread;
            }
        }
    }

    // 2. Back on its feet: every joint its own drive again.
    if (springRamp >= rootSpringRecord && !balanced) {
        player.rootJointDrive.positionSpring = rootSpringRecord;
        player.rootJointDrive.positionDamper = player.rootDamper;
        for (KT_Player::Part& part : player.parts())
            if (part.joint) part.joint->slerpDrive = part.jointDrive;
        balanced = true;
        isKnockedOut = false;
        if (knockedOutStars) engine().destroy(*knockedOutStars);
    }
}

// ---------------------------------------------------------------- blows

void KT_State::Damaged(std::string_view hitterName, const CharacterStats* characterStats) {
    // 1. The push.
    if (impactedPart) impactedPart->addForce(impactDir * impactForce, kn::ForceMode::Impulse);

    // 2. Hit points found on the first blow when the template left them unset.
    if (!health) {
        if (kn::Object* tagged = engine().findWithTag(isEnemy ? "Enemy" : "Player"))
            health = tagged->getComponent<KT_Health>();
    }

    // 3. The striker's damage, by what struck.
    float base = 0;
    if (characterStats && contains(kPunchHitters, hitterName)) base = characterStats->punchDamage;
    if (characterStats && contains(kKickHitters, hitterName)) base = characterStats->kickDamage;

    DoDamage(base);  // 4.

    // 5.
    if (impactedPart) spawnEffect(impactParticle, impactedPart->position(), particleContainer.get());
}

void KT_State::DoDamage(float add) {
    // 1.-2. At most one hit a cooldown, whatever part it lands on.
    if (canBeDamagedAgain) return;
    canBeDamagedAgain = true;
    startSequence(WaitForDamageAgain());

    // 3. Only the seven damage-bearing parts take hit points.
    const kn::Object* part = impactedPart ? &impactedPart->object() : nullptr;
    auto bonus = std::find_if(kPartBonus.begin(), kPartBonus.end(),
                              [&](const PartBonus& b) { return part && part->name == b.part; });
    if (bonus == kPartBonus.end()) return;

    // 4. Hit points may go below zero; the hit points' own check acts on that.
    if (health) health->playerHealth -= add + bonus->bonus;
    // 5. The health bars (SliderManager, SliderManagerEnemy) refresh themselves once they exist.
}

kn::Sequence KT_State::WaitForDamageAgain() {
    co_await kn::waitSeconds(kDamageCooldown);
    canBeDamagedAgain = false;
}

void KT_State::KnockedOut() {
    KT_Player& player = *dependencies->player;

    // 1.
    player.headPhysics->addForce(impactDir * KnockReactForce, kn::ForceMode::Impulse);
    player.bodyUpperPhysics->addForce(impactDir * KnockReactForce * 0.5f, kn::ForceMode::Impulse);

    // 2.
    kn::Vec3 head = player.headPhysics->position();
    spawnEffect(knockedOutParticle, head, particleContainer.get());

    // 3. Stars only for a living fighter that was not knocked out already.
    if (!isKnockedOut) {
        if (knockedOutStars) engine().destroy(*knockedOutStars);
        if (isAlive) knockedOutStars = spawnEffect(koStarsParticle, head, &player.headPhysics->object());
    }

    RagdollMode();  // 4.
}

void KT_State::RagdollMode() {
    KT_Player& player = *dependencies->player;
    active = false;
    balanced = false;
    isKnockedOut = true;
    springRamp = 0;
    player.rootJoint->slerpDrive = player.noJointDrive;
    for (std::size_t i = 1; i < player.playerJoints.size(); ++i) {
        kn::D6Joint* joint = player.playerJoints[i].get();
        if (joint && !severed(*joint)) joint->slerpDrive = player.ragdollJointDrive;
    }
}

// ---------------------------------------------------------------- death

void KT_State::DeathToStars() {
    if (knockedOutStars) engine().destroy(*knockedOutStars);
}

void KT_State::DeathScreen() {
    if (deathScreen && !deathScreen->activeSelf()) deathScreen->setActive(true);
}

// ---------------------------------------------------------------- helpers

bool KT_State::severed(const kn::D6Joint& joint) const {
    const KT_Dismemberment* dismember = dependencies->dismember.get();
    return dismember && dismember->dismemberContainer && joint.object().parent() == dismember->dismemberContainer.get();
}

bool KT_State::hasMovementInput() const {
    const KT_Inputs* inputs = dependencies->inputs.get();
    return inputs && !kn::isZero(inputs->key_Inputs);
}

kn::Object* KT_State::spawnEffect(const kn::Template& effect, kn::Vec3 position, kn::Object* parent) {
    if (!effect) return nullptr;
    return &engine().spawn(effect, position, kn::kIdentity, parent);
}
