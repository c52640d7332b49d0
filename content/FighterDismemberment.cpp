#include "content/FighterDismemberment.h"

#include "engine/core/Object.h"
#include "engine/physics/D6Joint.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "game/fighter/BodyParts.h"
#include "game/fighter/KT_Dependencies.h"
#include "game/fighter/KT_Player.h"
#include "game/weapons/KT_Dismemberment.h"
#include "game/weapons/KT_SeverAudio.h"
#include "game/weapons/KT_SeveredOutBound.h"

#include <array>
#include <string>

namespace {

// The radius of each cut face, m: a little wider than the limb there, so that its rim shows
// around the part it sits against.
struct CutSize {
    BodyPart part;
    float radius;
};
constexpr std::array<CutSize, 11> kCutSizes = {{
    {BodyPart::bodyLower, 0.13f}, {BodyPart::bodyUpper, 0.13f}, {BodyPart::head, 0.06f},
    {BodyPart::armLeft, 0.058f},  {BodyPart::armRight, 0.058f}, {BodyPart::handLeft, 0.052f},
    {BodyPart::handRight, 0.052f}, {BodyPart::legLeft, 0.085f}, {BodyPart::legRight, 0.085f},
    {BodyPart::footLeft, 0.07f},  {BodyPart::footRight, 0.07f},
}};
constexpr float kCutThickness = 0.02f;  // m
constexpr float kBoneShare = 0.35f;     // of the face's radius

// A cut face under part at a local point, inactive until its cut.
kn::Object& cutFace(kn::Object& part, std::string name, kn::Vec3 at, float radius) {
    static const auto flesh = kn::Material::create({0.55f, 0.03f, 0.04f, 1}, 0.6f);
    static const auto bone = kn::Material::create({0.93f, 0.89f, 0.80f, 1}, 0.3f);
    kn::Object& face = part.createChild(std::move(name));
    face.transform().localPosition = at;
    face.addComponent<kn::MeshRenderer>(kn::primitives::cylinder(radius, kCutThickness), flesh);
    kn::Object& marrow = face.createChild("Bone");
    marrow.addComponent<kn::MeshRenderer>(kn::primitives::cylinder(radius * kBoneShare, kCutThickness * 1.3f), bone);
    face.setActive(false);
    return face;
}

}  // namespace

void addDismemberment(kn::Object& fighter, KT_Dependencies& hub) {
    auto& dismember = fighter.addComponent<KT_Dismemberment>();
    dismember.dependencies = hub;
    hub.dismember = dismember;
    const KT_Player& rig = *hub.player;

    for (const CutSize& cut : kCutSizes) {
        const BodyPartEntry& entry = entryOf(cut.part);
        kn::Object& part = (rig.*entry.physics)->object();
        kn::Object& parent = (rig.*entryOf(*entry.parent).physics)->object();
        // The joint's anchor, on the part and on its parent: the parts are built in the rest pose
        // side by side under Player_Container, unturned.
        const kn::Vec3 anchor = (rig.*entry.joint)->anchor;
        const kn::Vec3 onParent = part.transform().localPosition + anchor - parent.transform().localPosition;
        const std::string name(entry.objectName);

        const KT_Dismemberment::WoundPair wounds = *KT_Dismemberment::woundsOf(cut.part);
        kn::Object& stump = cutFace(parent, "Stump_" + name, onParent, cut.radius);
        stump.addComponent<KT_SeverAudio>().soundPlayer = hub.sound;
        dismember.*wounds.self = stump;
        dismember.*wounds.other = cutFace(part, "Wound_" + name, anchor, cut.radius);

        part.addComponent<KT_SeveredOutBound>().dependencies = hub;
    }
}
