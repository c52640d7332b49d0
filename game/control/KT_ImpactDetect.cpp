#include "game/control/KT_ImpactDetect.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/physics/Contact.h"
#include "game/control/FightRecord.h"
#include "game/control/KT_Sound.h"
#include "game/fighter/KT_Dependencies.h"
#include "game/fighter/KT_Health.h"
#include "game/fighter/KT_Player.h"
#include "game/fighter/KT_State.h"
#include "game/match/CharacterStats.h"
#include "game/weapons/KT_Dismemberment.h"

#include <algorithm>
#include <array>

namespace {

// Knock-out allowance: the knock-out speed is lowered by a draw from 0 to this, larger on an
// opponent's parts so that the player knocks opponents out more easily than they knock it out.
constexpr float kEnemyAllowance = 50;
constexpr float kPlayerAllowance = 35;

// The parts that can be severed, each by the dismemberment's operation of its name; the root
// has none.
struct SeverOperation {
    BodyPart part;
    void (KT_Dismemberment::*sever)();
};
constexpr std::array<SeverOperation, 11> kSeverOperations = {{
    {BodyPart::bodyLower, &KT_Dismemberment::BodyLowerSever},
    {BodyPart::bodyUpper, &KT_Dismemberment::BodyUpperSever},
    {BodyPart::head, &KT_Dismemberment::HeadSever},
    {BodyPart::armLeft, &KT_Dismemberment::ArmLeftSever},
    {BodyPart::armRight, &KT_Dismemberment::ArmRightSever},
    {BodyPart::handLeft, &KT_Dismemberment::HandLeftSever},
    {BodyPart::handRight, &KT_Dismemberment::HandRightSever},
    {BodyPart::legLeft, &KT_Dismemberment::LegLeftSever},
    {BodyPart::legRight, &KT_Dismemberment::LegRightSever},
    {BodyPart::footLeft, &KT_Dismemberment::FootLeftSever},
    {BodyPart::footRight, &KT_Dismemberment::FootRightSever},
}};

// A fist or a shoe: the pieces whose contacts on another fighter are its strikes.
bool isStrikingPiece(const kn::Object& piece) {
    return std::ranges::any_of(kStrikingPieces, [&](const StrikingPieces& side) {
        return piece.name == side.fist || piece.name == side.shoe || piece.name == side.toe;
    });
}

}  // namespace

void KT_ImpactDetect::onStart() { thisPhysics = object().getComponent<kn::RigidBody>(); }

void KT_ImpactDetect::onContactBegin(const kn::Contact& contact) {
    if (!dependencies || !contact.otherObject) return;
    KT_State& state = *dependencies->state;
    const KT_Player& player = *dependencies->player;
    kn::Object& other = *contact.otherObject;
    const float s = glm::length(contact.relativeVelocity);
    const bool foreign = &other.root() != &object().root();

    // From the other body towards this part; the floor has no body, so its own position.
    const kn::Vec3 from = contact.otherBody ? contact.otherBody->position() : other.transform().position();
    const kn::Vec3 towards = (thisPhysics ? thisPhysics->position() : transform().position()) - from;
    const kn::Vec3 hitDirection = glm::length(towards) > 0.00001f ? glm::normalize(towards) : kn::Vec3(0);
    const CharacterStats* hitterStats = other.root().getComponent<CharacterStats>();

    // The striker keeps its fastest strike on another fighter.
    if (foreign && isStrikingPiece(other) && KT_Dependencies::of(other)) {
        if (FightRecord* striker = FightRecord::of(other)) striker->maxStrikeSpeed = std::max(striker->maxStrikeSpeed, s);
    }

    // 1. Drawn for every contact.
    const float r = engine().random().range(0.0f, object().tag == "Enemy" ? kEnemyAllowance : kPlayerAllowance);

    // 2. Severing.
    const KT_Dismemberment* dismember = dependencies->dismember.get();
    if (dismember && dismember->enabled() && s >= dismember->dismemberRequiredForce && foreign) {
        dismembered = true;
        state.impactedPart = thisPhysics;
        state.impactDir = hitDirection;
        state.impactForce = dismember->dismemberForce;
        state.Damaged(other.name, hitterStats);
        DismemberOnCommand();
        return;
    }

    // 3.
    if (dismembered) return;

    KT_Sound* sound = dependencies->sound.get();
    FightRecord* record = FightRecord::of(object());

    // 4. Knock-out: a head blow, lowered by the draw.
    if (s >= state.impactRequiredKo - r && foreign && state.isAlive && !state.isKnockedOut &&
        thisPhysics.get() == player.headPhysics.get()) {
        state.impactDir = hitDirection;
        state.KnockedOut();
        if (record) {
            ++record->knockouts;
            record->lastImpactSpeed = s;
            record->lastImpactPart = object().name;
        }
        if (sound && sound->soundSource) {
            sound->soundToPlay = randomClip(engine(), sound->knockoutSound);
            sound->soundPoint = player.headPhysics->position();
            sound->PlayAudio();
        }
        return;
    }

    // 5. Reaction, at most once a physics step: a blow meets the part with each of the part's
    // colliders and each of the striker's (a shin with its shoe and toe), and the physics tells
    // of every pair. Reacting to each, a kick's shin was thrown back three times over (120 N·s
    // on the striker, which slid it back 1.2 to 1.8 m).
    const double step = engine().time().fixedTime();
    if (s >= state.reactRequiredForce && foreign && reactedStep != step) {
        reactedStep = step;
        state.impactedPart = thisPhysics;
        state.impactDir = hitDirection;
        state.impactForce = state.reactForce;
        const float hpBefore = dependencies->health ? dependencies->health->playerHealth : 0;
        state.Damaged(other.name, hitterStats);
        if (record) {
            ++record->hitsTaken;
            if (dependencies->health) record->damageTaken += hpBefore - dependencies->health->playerHealth;
            record->lastImpactSpeed = s;
            record->lastImpactPart = object().name;
        }
        if (sound && sound->soundSource && KT_Dependencies::of(object())) {
            sound->soundToPlay = randomClip(engine(), sound->fleshImpactSounds);
            sound->soundPoint = transform().position();
            sound->PlayAudio();
        }
    }
}

std::optional<BodyPart> KT_ImpactDetect::severablePart() const {
    if (!dependencies || !dependencies->player) return std::nullopt;
    const KT_Player& player = *dependencies->player;
    for (const SeverOperation& operation : kSeverOperations) {
        const kn::RigidBody* body = (player.*entryOf(operation.part).physics).get();
        if (body && &body->object() == &object()) return operation.part;
    }
    return std::nullopt;
}

void KT_ImpactDetect::DismemberOnCommand() {
    // Nothing without a dismemberment, or with it disabled.
    KT_Dismemberment* dismember = dependencies ? dependencies->dismember.get() : nullptr;
    if (!dismember || !dismember->enabled()) return;
    const std::optional<BodyPart> part = severablePart();
    for (const SeverOperation& operation : kSeverOperations)
        if (part == operation.part) (dismember->*operation.sever)();
}
