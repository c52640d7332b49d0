#pragma once
// Cuts body parts off a fighter. A sever makes the part and everything hanging from it limp for
// good (their drive records become `no`), frees the part's own joint from the body it hung from,
// moves the cut-off group under the scene's dismemberment container and shows the wound pair of
// the cut: one face on the body's side, one on the part's. The group leaves jointed together: a
// cut-off arm keeps its hand, which can be cut from it later.
//
//   operation        kills  group (the severed part first)
//   BodyLowerSever   yes    lower body and all above it
//   BodyUpperSever   yes    upper body, head, both arms and hands
//   HeadSever        yes    head
//   Arm*Sever        no     arm and its hand
//   Hand*Sever       no     hand
//   Leg*Sever        no     thigh and its shin
//   Foot*Sever       no     shin
//
// After each frame it counts what is lost: without both legs the fighter neither walks nor
// jumps; without both legs and both arms, both legs and both hands, or both feet and both hands
// it dies. A part is lost when its joint hangs from no body; nothing else records it.
//
// Severs reach it through DismemberOnCommand of the part's impact sensor, which holds the table
// of which operation serves which part. Hit points are never touched here.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/fighter/BodyParts.h"

#include <optional>

class KT_Dependencies;
namespace kn {
class Object;
}

class KT_Dismemberment : public kn::Component {
public:
    kn::Ref<KT_Dependencies> dependencies;
    float dismemberForce = 5;            // N·s: the push a severing contact gives the struck part
    float dismemberRequiredForce = 350;  // m/s: contact speed at or above which a part is severed
    // The scene object that receives severed parts; the one tagged "Dismember" when left empty.
    kn::Ref<kn::Object> dismemberContainer;

    // The wound pairs, inactive until their part is cut: "Self" on the body's side of the cut,
    // "Other" on the severed part's.
    kn::Ref<kn::Object> bodyLowerSelfWound, bodyLowerOtherWound;
    kn::Ref<kn::Object> bodyUpperSelfWound, bodyUpperOtherWound;
    kn::Ref<kn::Object> headSelfWound, headOtherWound;
    kn::Ref<kn::Object> armLeftSelfWound, armLeftOtherWound;
    kn::Ref<kn::Object> armRightSelfWound, armRightOtherWound;
    kn::Ref<kn::Object> handLeftSelfWound, handLeftOtherWound;
    kn::Ref<kn::Object> handRightSelfWound, handRightOtherWound;
    kn::Ref<kn::Object> legLeftSelfWound, legLeftOtherWound;
    kn::Ref<kn::Object> legRightSelfWound, legRightOtherWound;
    kn::Ref<kn::Object> footLeftSelfWound, footLeftOtherWound;
    kn::Ref<kn::Object> footRightSelfWound, footRightOtherWound;

    struct WoundPair {
        kn::Ref<kn::Object> KT_Dismemberment::*self;
        kn::Ref<kn::Object> KT_Dismemberment::*other;
    };
    // The wound fields of a part; none for the root, which cannot be cut off.
    static std::optional<WoundPair> woundsOf(BodyPart part);

    void BodyLowerSever();
    void BodyUpperSever();
    void HeadSever();
    void ArmLeftSever();
    void ArmRightSever();
    void HandLeftSever();
    void HandRightSever();
    void LegLeftSever();
    void LegRightSever();
    void FootLeftSever();
    void FootRightSever();

    void onStart() override;
    void onLateUpdate() override;

private:
    void Sever(BodyPart part, bool kills);
    void Die();
    bool lost(BodyPart part) const;
};
