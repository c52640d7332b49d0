/*
 * Assembles the player's character and the opponents by adding components and look pieces to a
 * fighter from buildFighter. Both builders follow one path: build the fighter, hang the look
 * pieces on it, settle the hair, then add recovery and arena sight. The player's character gets a
 * nearer camera and slow motion, while an opponent gets its statistics, the two randomisers, the
 * AI and a dropper. Pieces are found again by object name, so they must exist before showOnly or
 * addLookDraw looks for them.
 */
#include "content/MatchCharacters.h"

#include "content/BaseCharacterStats.h"
#include "content/FighterTemplate.h"
#include "content/MatchEffects.h"
#include "content/Palettes.h"
#include "content/SoundSourceTemplate.h"
#include "engine/audio/ClipLibrary.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "game/control/KT_Controller.h"
#include "game/control/KT_Collectible_Dropper.h"
#include "game/fighter/BodyParts.h"
#include "game/fighter/KT_Camera.h"
#include "game/fighter/KT_Dependencies.h"
#include "game/fighter/KT_Health.h"
#include "game/fighter/KT_OutOfBounds.h"
#include "game/fighter/KT_SlowMotion.h"
#include "game/match/CharacterStats.h"
#include "game/match/DefeatedOpponentRemover.h"
#include "game/match/EnemyRandomizer.h"
#include "game/match/EnemyStatsRandomizer.h"
#include "game/match/SimpleAiEnemy.h"

#include <string>

using kn::Vec3;
using kn::Vec4;

// opponentTemplates keeps this order, so template 0 builds the Brawler and template 2 the Bruiser.
const OpponentKind kOpponentKinds[3] = {
    // name      build         hit points  punch  kick  +hp  resistance (m/s)
    {"Brawler", Build::Man, 25, 2, 0, 0, 0},    // heavy hands
    {"Kicker", Build::Woman, 25, 0, 3, 0, 0},   // long legs
    {"Bruiser", Build::Man, 25, 0, 0, 20, 10},  // takes a beating
};

namespace {

const Vec4 kHairColour{0.20f, 0.12f, 0.06f, 1};
const Vec4 kHelmetColour{0.62f, 0.06f, 0.08f, 1};

// Creates one look as a child object placed relative to its parent. A piece that is not shown
// still exists, inactive, so that it can be found by name and switched on later.
kn::Object& look(kn::Object& parent, const char* name, Vec3 at, std::shared_ptr<const kn::Mesh> mesh,
                 const std::shared_ptr<kn::Material>& paint, bool shown) {
    kn::Object& o = parent.createChild(name);
    o.transform().localPosition = at;
    o.addComponent<kn::MeshRenderer>(std::move(mesh), paint);
    o.setActive(shown);
    return o;
}

// The part must exist on the fighter: the result of the search is dereferenced unchecked.
kn::Object& partOf(kn::Object& fighter, BodyPart part) { return *fighter.findChild(partPath(part)); }

// The switchable looks; the template's own single hair piece is the first hair style.
void addLookPieces(kn::Object& fighter) {
    kn::Object& head = partOf(fighter, BodyPart::head);
    // One material serves the three added hair styles and the three beards, so changing its colour
    // recolours all six pieces together.
    const auto hair = kn::Material::create(kHairColour, 0.1f);
    namespace p = kn::primitives;
    look(head, looks::kHairStyles[1], {0, 0.1f, -0.01f}, p::box({0.04f, 0.08f, 0.2f}), hair, false);
    look(head, looks::kHairStyles[2], {0, 0.09f, -0.09f}, p::sphere(0.055f), hair, false);
    look(head, looks::kHairStyles[3], {0, -0.04f, -0.07f}, p::box({0.2f, 0.2f, 0.08f}), hair, false);
    look(head, looks::kBeards[0], {0, -0.06f, 0.05f}, p::sphere(0.075f), hair, false);
    look(head, looks::kBeards[1], {0, -0.095f, 0.085f}, p::sphere(0.03f), hair, false);
    look(head, looks::kBeards[2], {0, -0.035f, 0.1f}, p::box({0.07f, 0.015f, 0.02f}), hair, false);
    look(head, looks::kHelmet, {0, 0.025f, -0.005f}, p::sphere(0.122f), kn::Material::create(kHelmetColour, 0.4f), false);
    // The pads start visible. Their names must match the Elbow_ paths in addLookDraw, where a path
    // that finds nothing is dropped silently.
    for (BodyPart forearm : {BodyPart::handLeft, BodyPart::handRight})
        look(partOf(fighter, forearm), forearm == BodyPart::handLeft ? "Elbow_Left" : "Elbow_Right", {0, 0.13f, 0},
             p::sphere(0.056f), elbowPalette()[0], true);
}

// Compares the names as text, not as pointers. A name that matches no style hides them all. All
// four styles must already hang on the head, inactive ones included, because each search result is
// dereferenced.
void showOnly(kn::Object& head, const char* shownHair) {
    for (const char* style : looks::kHairStyles) head.findChild(style)->setActive(std::string(style) == shownHair);
}

// In the arena every fighter sees the other wherever they stand (the template's 5 m sight is the
// sandbox's): two fighters that bounce apart at their first clash would otherwise stand out of
// each other's sight for the rest of the match.
constexpr float kArenaSight = 25;  // m, beyond the arena's diagonal
constexpr float kMatchCameraDistance = 5;  // m in front of the player

void seeAcrossTheArena(kn::Object& fighter) { fighter.getComponent<KT_Controller>()->headTrackDistance = kArenaSight; }

// Every fighter can fall off the arena; the match wires the reset point and the containers.
KT_OutOfBounds& addFallOutRecovery(kn::Object& fighter) {
    KT_Dependencies& hub = *fighter.getComponent<KT_Dependencies>();
    auto& outOfBounds = fighter.addComponent<KT_OutOfBounds>();
    // Hub and component are linked both ways, so each can reach the other. The reset effect is
    // passed as its builder function, not as a built object.
    outOfBounds.dependencies = hub;
    outOfBounds.resetParticle = buildResetEffect;
    hub.outOfBound = outOfBounds;
    return outOfBounds;
}

// Hit points go to KT_Health and the other four numbers to CharacterStats, without being summed
// here: the Bruiser gets playerHealth 25, with its 20 extra hit points and 10 resistance kept
// apart. Both components must already be on the fighter.
void setStats(kn::Object& fighter, const OpponentKind& kind) {
    fighter.getComponent<KT_Health>()->playerHealth = kind.hitPoints;
    auto& stats = *fighter.getComponent<CharacterStats>();
    stats.punchDamage = kind.punchDamage;
    stats.kickDamage = kind.kickDamage;
    stats.addMaxHp = kind.addMaxHp;
    stats.addResistance = kind.addResistance;
}

// Keeps the order of the paths and skips any that names no object, so the result can be shorter
// than the list and a misspelt path raises no error.
std::vector<kn::Ref<kn::MeshRenderer>> renderersOf(kn::Object& fighter, std::initializer_list<std::string> paths) {
    std::vector<kn::Ref<kn::MeshRenderer>> renderers;
    for (const std::string& path : paths)
        if (kn::Object* o = fighter.findChild(path)) renderers.emplace_back(o->getComponent<kn::MeshRenderer>());
    return renderers;
}

// The randomiser's renderers and looks, by the template's object names.
void addLookDraw(kn::Object& fighter, bool male) {
    const std::string parts = std::string(kPartsContainer) + "/";
    // The hand and foot prefixes stop at the underscore, so hand + "Left/Elbow_Left" leads to the
    // pad below Hand_Left.
    const std::string head = parts + "Head/", hand = parts + "Hand_", foot = parts + "Foot_";
    auto& draw = fighter.addComponent<EnemyRandomizer>();
    // Neck and nose are children of the head with renderers of their own; they are listed
    // separately so that they share its skin tone.
    draw.skinColorMesh = renderersOf(fighter, {parts + "Head", parts + "Arm_Left", parts + "Arm_Right", hand + "Left",
                                               hand + "Right", head + "Neck", head + "Nose"});
    draw.skinColorMaterial = skinPalette();
    draw.elbowMode = renderersOf(fighter, {hand + "Left/Elbow_Left", hand + "Right/Elbow_Right"});
    draw.elbowMaterial = elbowPalette();
    draw.gloveMesh = renderersOf(fighter, {hand + "Left/Equip_Left", hand + "Right/Equip_Right"});
    draw.gloveMaterial = clothingPalette();
    draw.topClothMesh = renderersOf(fighter, {parts + "Body_Lower", parts + "Body_Upper", parts + "Body_Upper/Shoulder_Left",
                                              parts + "Body_Upper/Shoulder_Right"});
    // The Foot_ objects themselves belong to the pants; the shoes are children of theirs and form
    // a group of their own below.
    draw.pantClothMesh = renderersOf(fighter, {parts + "Leg_Left", parts + "Leg_Right", foot + "Left", foot + "Right"});
    draw.lowerClothMesh = renderersOf(fighter, {parts + "Root"});
    draw.shoesMesh = renderersOf(fighter, {foot + "Left/Shoe_Left", foot + "Left/Shoe_Toe_Left", foot + "Right/Shoe_Right",
                                           foot + "Right/Shoe_Toe_Right"});
    kn::Object& headObject = *fighter.findChild(parts + "Head");
    draw.helmetGo = headObject.findChild(looks::kHelmet);
    // Each index here equals the index in kHairStyles, with the template's own hair at 0. The same
    // holds for the beards and kBeards.
    for (const char* style : looks::kHairStyles) draw.hairCollection.emplace_back(headObject.findChild(style));
    for (const char* beard : looks::kBeards) draw.facialHair.emplace_back(headObject.findChild(beard));
    draw.isMale = male;
}

}  // namespace

// In this function the two builds differ in object name and visible hair alone; parts, recovery,
// sight and camera are the same.
kn::Object& buildBaseCharacter(kn::Scene& scene, Build build) {
    const bool man = build == Build::Man;
    kn::Object& fighter = buildFighter(scene, {.name = man ? "Kinetra" : "Kinetra_Female", .player = true, .look = kRedCorner});
    addLookPieces(fighter);
    kn::Object& head = partOf(fighter, BodyPart::head);
    // The man wears "Hair", the template's own piece, and the woman "Hair_Bun".
    showOnly(head, man ? looks::kHairStyles[0] : looks::kHairStyles[2]);
    addFallOutRecovery(fighter);
    seeAcrossTheArena(fighter);
    // The match's camera stands nearer than the sandbox's: at the 60° of normal speed the
    // fighters would fill a seventh of the screen's height from 7 m.
    fighter.getComponent<KT_Camera>()->offset = kMatchCameraDistance;
    // Slow motion goes on the player's character alone; buildOpponent adds none.
    auto& slowMotion = fighter.addComponent<KT_SlowMotion>();
    slowMotion.dependencies = *fighter.getComponent<KT_Dependencies>();
    return fighter;
}

// The kind's build decides just the flag passed to the look draw; its numbers go through setStats.
// The look pieces must come before addLookDraw, which collects them by name.
kn::Object& buildOpponent(kn::Scene& scene, const OpponentKind& kind) {
    const bool man = kind.build == Build::Man;
    kn::Object& fighter = buildFighter(scene, {.name = kind.name, .player = false, .look = kBlueCorner});
    addLookPieces(fighter);
    // The draw shows one hair style (or none under a man's helmet).
    showOnly(partOf(fighter, BodyPart::head), "");
    addLookDraw(fighter, man);
    setStats(fighter, kind);
    fighter.addComponent<EnemyStatsRandomizer>();
    fighter.addComponent<SimpleAiEnemy>();
    addFallOutRecovery(fighter);
    seeAcrossTheArena(fighter);
    // The pick-up and the sound source are passed as builder functions, while the drop sound is
    // looked up now.
    auto& dropper = fighter.addComponent<KT_Collectible_Dropper>();
    dropper.dependencies = *fighter.getComponent<KT_Dependencies>();
    dropper.collectible = buildPickUp;
    dropper.soundSource = buildSoundSource;
    dropper.dropSound = kn::ClipLibrary::get("click2");
    fighter.addComponent<DefeatedOpponentRemover>();
    return fighter;
}

std::vector<kn::Template> opponentTemplates() {
    std::vector<kn::Template> templates;
    // The loop variable must stay a reference: the lambda captures it by reference, and so refers
    // to the array element, which lives as long as the program. A copy would be gone once the
    // iteration ended.
    for (const OpponentKind& kind : kOpponentKinds)
        templates.push_back([&kind](kn::Scene& scene) -> kn::Object& { return buildOpponent(scene, kind); });
    return templates;
}
