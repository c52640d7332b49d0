#pragma once
// Whether a fighter's drives hold it up. It owns the life flags (alive, active, balanced,
// knocked out, being picked up), the ground check, the gradual return of the root spring after
// a fall or a knock-out, the limp and knock-out transitions, and the bookkeeping of a blow.
//
// The flags form this machine, evaluated once per physics step:
//
//   state                       active  balanced  isKnockedOut  drives
//   Upright                     true    true      false         every joint its own record
//   Loose                       false   false     false         root `no`, others unchanged
//   Getting up                  true    false     false         root ramping, on gettingUpDamper
//   Lying knocked out           false   false     true          root `no`, others `ragdoll`
//   Getting up from knock-out   true    false     true          root and legs ramping, legs splayed
//   Dead (isAlive false)        any     any       true          as the last RagdollMode left them
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/core/Sequence.h"
#include "engine/core/StepFact.h"
#include "engine/physics/D6Joint.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/RigidBody.h"
#include "game/fighter/RootYield.h"

#include <optional>
#include <string_view>

class CharacterStats;
class KT_Dependencies;
class KT_Health;

class KT_State : public kn::Component {
public:
    kn::Ref<KT_Dependencies> dependencies;

    // --- configuration ---
    float groundCheckHeight = 1.8f;   // m: length of the downward sphere cast of the ground check
    float groundCheckRadius = 0.2f;   // m: radius of that sphere
    kn::LayerMask groundLayer;        // what counts as ground; the template leaves out the fighter's own layer
    float balanceRecoverySpeed = 100; // ramp rate of the root spring while recovering
    float recoverySpeed = 30;         // ramp rate after a knock-out without movement input
    // N·m·s per radian: the damper of the root drive while its spring ramps back. The root is
    // joined to the world, so a fighter lying on the floor is swung upright by that spring;
    // too weak a damper lets the swing carry on and throw the body into the air.
    float gettingUpDamper = 500;
    // How firmly the root's drive holds the pelvis upright while the fighter stands at rest
    // (RootYield.h); by default always at full strength.
    RootYield rootYield;
    float ragdollModeDuration = 2;    // s a knocked-out fighter lies on the ground before getting up
    float reactForce = 150;           // N·s: impulse of an ordinary blow on the hit part
    float reactRequiredForce = 35;    // m/s: least relative speed of a contact that counts as a blow
    float impactRequiredKo = 150;     // m/s: speed of a head blow that knocks out
    float KnockReactForce = 120;      // N·s on the head at a knock-out; the upper torso gets half
    bool isEnemy = false;             // opponents: their health bar, and the tag that finds `health`
    kn::Ref<kn::Object> particleContainer;  // parent of the effects spawned here
    kn::Template impactParticle;      // where a blow lands; none: no effect
    kn::Template knockedOutParticle;  // at the head on every knock-out
    kn::Template koStarsParticle;     // circles the head while knocked out
    kn::Ref<kn::Object> deathScreen;  // shown when this fighter dies; a player's is the on-screen controls' DeathUI
    kn::Ref<KT_Health> health;        // the hit points that blows reduce

    // --- state flags and the last blow ---
    bool isAlive = true;          // once false it never returns
    bool active = true;           // on its feet or getting up: the ramp runs and steering works
    bool balanced = true;         // every joint has its normal drive back
    bool isKnockedOut = false;    // limp after a knock-out, a death or a severing
    bool isBeingPickedUp = false; // another fighter holds this one
    bool isGrounded = true;       // the ground check of the last physics step
    kn::Ref<kn::RigidBody> impactedPart;  // the body part hit by the last blow
    kn::Vec3 impactDir{0};        // unit direction of the last blow, from the striker to the part
    float impactForce = 0;        // N·s: impulse of the last blow
    // Spring of the root drive while getting up. Summed in double so that the ramp takes the
    // number of steps exact arithmetic gives (91 at a third of the rate, where float sums reach
    // the record one step early).
    double springRamp = 0;
    kn::Ref<kn::Object> knockedOutStars;  // the stars effect following the head, if any

    // A sphere cast from the root part straight down against groundLayer. Within one physics
    // step's handlers the world stands still, so the step's first call casts and the others
    // (the balance, the gait and the controller ask a dozen times a step) read its hit.
    bool Grounded();
    // A blow, after impactedPart, impactDir and impactForce were set: push, hit points, effect.
    // hitterName is the striking object's name; characterStats the striker's, or none.
    void Damaged(std::string_view hitterName, const CharacterStats* characterStats);
    // A knock-out blow to the head, after impactDir was set.
    void KnockedOut();
    // Makes the fighter limp.
    void RagdollMode();
    // The recovery ramp; run by this component's physics step only.
    void ActiveMode();

    void onStart() override;
    void onPhysicsStep() override;
    void onLateUpdate() override;

private:
    void SpringSetup();
    void Balance();
    void HoldRoot();
    void DoDamage(float add);
    kn::Sequence WaitForDamageAgain();
    void DeathToStars();
    void DeathScreen();
    // A dead fighter's limp drives hold a pose nothing changes any more: its body may come to
    // rest on the floor and sleep, where a living one never does.
    void LetBodyRest();

    // Severed parts hang directly under the dismemberment container.
    bool severed(const kn::D6Joint& joint) const;
    bool hasMovementInput() const;
    kn::Object* spawnEffect(const kn::Template& effect, kn::Vec3 position, kn::Object* parent);

    float rootSpringRecord = 0;     // the root spring the fighter started with
    float ragdollTimer = 0;         // s spent lying knocked out on the ground
    bool canBeDamagedAgain = false; // despite its name: true while the damage cooldown runs
    double cooldownStep = -1;       // the physics step (its fixed time) whose blow started it
    bool cooldownTookHitPoints = false;  // that blow has taken hit points
    std::optional<kn::RaycastHit> hitGround;  // the last ground cast's hit
    kn::StepFact<std::optional<kn::RaycastHit>> groundContact;  // that hit, for the rest of the step
};
