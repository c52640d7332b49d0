#pragma once
// A body part's impact sensor. On each contact it decides between the three consequences of
// being hit, by the contact's speed (the length of the relative velocity):
//   severing   s >= the dismemberment's dismemberRequiredForce, when the fighter can lose parts
//   knock-out  the head only, s >= impactRequiredKo - r, with r drawn for every contact from
//              0..50 on an opponent's part and 0..35 on the player's
//   reaction   s >= reactRequiredForce: a push and damage through the state's Damaged, at
//              most once a physics step however many of the part's colliders the blow meets
// Contacts with the fighter's own parts never count; the floor, props, weapons and other
// fighters all do. The name of what struck tells the state a punch from a kick.
//
// DismemberOnCommand is the one way to sever this part: blades, firearms, discs and lasers call
// it too.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/fighter/BodyParts.h"

#include <optional>

class KT_Dependencies;

class KT_ImpactDetect : public kn::Component {
public:
    kn::Ref<KT_Dependencies> dependencies;

    // Severs this part through the fighter's dismemberment, when it has one and it is enabled.
    void DismemberOnCommand();
    // The severable part this sensor sits on; none on the root, which cannot be severed.
    std::optional<BodyPart> severablePart() const;

    void onStart() override;
    void onContactBegin(const kn::Contact& contact) override;

private:
    kn::Ref<kn::RigidBody> thisPhysics;  // the part's own body
    bool dismembered = false;            // severed by an impact: from then on it senses nothing
    double reactedStep = -1;             // the physics step (its fixed time) of the last reaction
};
