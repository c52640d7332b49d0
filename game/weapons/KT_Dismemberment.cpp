#include "game/weapons/KT_Dismemberment.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "game/control/FightRecord.h"
#include "game/control/KT_Controller.h"
#include "game/control/KT_ImpactDetect.h"
#include "game/fighter/KT_Dependencies.h"
#include "game/fighter/KT_Player.h"
#include "game/fighter/KT_State.h"

#include <array>

namespace {

using Dismember = KT_Dismemberment;

struct PartWounds {
    BodyPart part;
    Dismember::WoundPair wounds;
};
// clang-format off
constexpr std::array<PartWounds, 11> kWounds = {{
    {BodyPart::bodyLower, {&Dismember::bodyLowerSelfWound, &Dismember::bodyLowerOtherWound}},
    {BodyPart::bodyUpper, {&Dismember::bodyUpperSelfWound, &Dismember::bodyUpperOtherWound}},
    {BodyPart::head, {&Dismember::headSelfWound, &Dismember::headOtherWound}},
    {BodyPart::armLeft, {&Dismember::armLeftSelfWound, &Dismember::armLeftOtherWound}},
    {BodyPart::armRight, {&Dismember::armRightSelfWound, &Dismember::armRightOtherWound}},
    {BodyPart::handLeft, {&Dismember::handLeftSelfWound, &Dismember::handLeftOtherWound}},
    {BodyPart::handRight, {&Dismember::handRightSelfWound, &Dismember::handRightOtherWound}},
    {BodyPart::legLeft, {&Dismember::legLeftSelfWound, &Dismember::legLeftOtherWound}},
    {BodyPart::legRight, {&Dismember::legRightSelfWound, &Dismember::legRightOtherWound}},
    {BodyPart::footLeft, {&Dismember::footLeftSelfWound, &Dismember::footLeftOtherWound}},
    {BodyPart::footRight, {&Dismember::footRightSelfWound, &Dismember::footRightOtherWound}},
}};
// clang-format on

// Whether part hangs from ancestor, directly or through other parts.
bool hangsFrom(BodyPart part, BodyPart ancestor) {
    for (std::optional<BodyPart> p = entryOf(part).parent; p; p = entryOf(*p).parent)
        if (*p == ancestor) return true;
    return false;
}

void activate(const kn::Ref<kn::Object>& wound) {
    if (wound) wound->setActive(true);
}

}  // namespace

std::optional<Dismember::WoundPair> KT_Dismemberment::woundsOf(BodyPart part) {
    for (const PartWounds& w : kWounds)
        if (w.part == part) return w.wounds;
    return std::nullopt;
}

void KT_Dismemberment::onStart() {
    if (!dismemberContainer) dismemberContainer = engine().findWithTag("Dismember");
}

// ---------------------------------------------------------------- the sever operations

void KT_Dismemberment::BodyLowerSever() { Sever(BodyPart::bodyLower, true); }
void KT_Dismemberment::BodyUpperSever() { Sever(BodyPart::bodyUpper, true); }
void KT_Dismemberment::HeadSever() { Sever(BodyPart::head, true); }
void KT_Dismemberment::ArmLeftSever() { Sever(BodyPart::armLeft, false); }
void KT_Dismemberment::ArmRightSever() { Sever(BodyPart::armRight, false); }
void KT_Dismemberment::HandLeftSever() { Sever(BodyPart::handLeft, false); }
void KT_Dismemberment::HandRightSever() { Sever(BodyPart::handRight, false); }
void KT_Dismemberment::LegLeftSever() { Sever(BodyPart::legLeft, false); }
void KT_Dismemberment::LegRightSever() { Sever(BodyPart::legRight, false); }
void KT_Dismemberment::FootLeftSever() { Sever(BodyPart::footLeft, false); }
void KT_Dismemberment::FootRightSever() { Sever(BodyPart::footRight, false); }

// The group is the severed part and every part that hangs from it, in the rig's order.
void KT_Dismemberment::Sever(BodyPart severed, bool kills) {
    KT_Player& player = *dependencies->player;
    KT_State& state = *dependencies->state;
    const BodyPartEntry& cut = entryOf(severed);

    // 1. A vital part: the fighter dies at once.
    if (kills) {
        state.isAlive = false;
        state.RagdollMode();
    }

    // 2. The severed part cannot be severed again.
    kn::Object& severedObject = (player.*cut.physics)->object();
    if (KT_ImpactDetect* sensor = severedObject.getComponent<KT_ImpactDetect>()) engine().destroy(*sensor);

    // 3. Limp for good: the records too, so that a drive restored from them stays `no`.
    for (const BodyPartEntry& part : kBodyParts) {
        if (part.part != severed && !hangsFrom(part.part, severed)) continue;
        player.*part.jointDrive = player.noJointDrive;
        if (kn::D6Joint* joint = (player.*part.joint).get()) joint->slerpDrive = player.noJointDrive;
    }

    // 4. The severed part's joint lets go of the body: it hangs from nothing, free.
    kn::D6Joint* joint = (player.*cut.joint).get();
    const bool firstCut = joint && joint->connectedBody;
    if (joint) {
        joint->freeAllMotions();
        joint->setConnectedBody(nullptr);
    }

    // 5. The group leaves the fighter's tree, where it is in the world.
    if (dismemberContainer) {
        for (const BodyPartEntry& part : kBodyParts) {
            if (part.part != severed && !hangsFrom(part.part, severed)) continue;
            if (kn::RigidBody* body = (player.*part.physics).get()) body->object().setParent(dismemberContainer.get());
        }
    }

    // 6. Both faces of the cut show.
    if (std::optional<WoundPair> wounds = woundsOf(severed)) {
        activate(this->*wounds->self);
        activate(this->*wounds->other);
    }

    // 7. No stars over a dead fighter's head.
    if (kills && state.knockedOutStars) engine().destroy(*state.knockedOutStars);

    if (FightRecord* record = FightRecord::of(object()); record && firstCut) record->severed.emplace_back(cut.objectName);
}

// ---------------------------------------------------------------- upkeep

bool KT_Dismemberment::lost(BodyPart part) const {
    const kn::D6Joint* joint = (dependencies->player.get()->*entryOf(part).joint).get();
    return joint && !joint->connectedBody;
}

void KT_Dismemberment::Die() {
    KT_State& state = *dependencies->state;
    if (!state.isAlive) return;
    state.isAlive = false;
    state.RagdollMode();
}

void KT_Dismemberment::onLateUpdate() {
    if (!dependencies || !dependencies->player || !dependencies->state) return;
    const bool legs = lost(BodyPart::legLeft) && lost(BodyPart::legRight);
    const bool arms = lost(BodyPart::armLeft) && lost(BodyPart::armRight);
    const bool hands = lost(BodyPart::handLeft) && lost(BodyPart::handRight);
    const bool feet = lost(BodyPart::footLeft) && lost(BodyPart::footRight);

    // 1. No legs: no walking and no jumping.
    auto* controller = dynamic_cast<KT_Controller*>(dependencies->controller.get());
    if (legs && controller && controller->enableMove && controller->enableJump) {
        controller->enableMove = false;
        controller->enableJump = false;
    }

    // 2. Too little left to fight with.
    if ((legs && arms) || (legs && hands) || (feet && hands)) Die();
}
