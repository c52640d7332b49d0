#include "content/SandboxScene.h"

#include "content/ArenaSceneStart.h"
#include "content/FighterLayers.h"
#include "content/FighterTemplate.h"
#include "content/HelpPanel.h"
#include "content/TrackEachOther.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "game/control/KT_Controller.h"
#include "game/control/KT_Inputs.h"
#include "game/control/KT_Sound.h"
#include "game/control/FightersPanel.h"
#include "game/fighter/KT_Dependencies.h"
#include "game/fighter/KT_State.h"
#include "game/match/KT_DemoManager.h"

namespace {

// A static block: its collider and its look.
kn::Object& block(kn::Scene& scene, std::string name, kn::Vec3 centre, kn::Vec3 size, kn::Vec4 colour) {
    kn::Object& o = scene.createObject(std::move(name));
    o.transform().localPosition = centre;
    o.addComponent<kn::BoxCollider>().size = size;
    o.addComponent<kn::MeshRenderer>(kn::primitives::box(size), kn::Material::create(colour, 0.1f));
    return o;
}

// A loose prop on the "Objects" layer, for hands to grab and carry.
kn::Object& prop(kn::Scene& scene, const sandbox::Prop& p) {
    kn::Object& o = scene.createObject(p.name);
    o.layer = objectsLayer();
    o.transform().localPosition = p.centre;
    const auto paint = kn::Material::create(p.colour, 0.3f);
    if (p.radius > 0) {
        o.addComponent<kn::SphereCollider>().radius = p.radius;
        o.addComponent<kn::MeshRenderer>(kn::primitives::sphere(p.radius), paint);
    } else {
        o.addComponent<kn::BoxCollider>().size = p.size;
        o.addComponent<kn::MeshRenderer>(kn::primitives::box(p.size), paint);
    }
    auto& body = o.addComponent<kn::RigidBody>();
    body.mass = p.mass;
    body.continuousCollision = true;  // thrown, it strikes what it meets
    return o;
}

// The scene objects spawned sounds and effects go under.
struct Containers {
    kn::Object& audio;
    kn::Object& particles;
};

// A fighter at a spot, facing along facing, with the scene's containers handed to it as the
// enemy spawner hands them to each opponent of a match.
KT_Dependencies& standFighter(kn::Scene& scene, const FighterOptions& options, kn::Vec3 spot, kn::Vec3 facing,
                              const Containers& containers) {
    kn::Object& fighter = buildFighter(scene, options);
    fighter.transform().localPosition = spot;
    fighter.transform().localRotation = kn::lookRotation(facing);
    KT_Dependencies& hub = *fighter.getComponent<KT_Dependencies>();
    if (KT_Sound* sound = hub.sound.get()) sound->audioContainer = &containers.audio;
    if (KT_State* state = hub.state.get()) state->particleContainer = &containers.particles;
    return hub;
}

// The sun, the camera the player's follow camera moves, the floor and the containers.
Containers buildFloor(kn::Scene& scene) {
    using namespace sandbox;
    startArenaScene(scene, kCameraStart, kCameraStart - kn::Vec3(0, kCameraStart.y - 0.3f, kCameraStart.z), 50);

    block(scene, "Floor", {0, -kFloorSize.y / 2, 0}, kFloorSize, {0.46f, 0.52f, 0.44f, 1});
    scene.createObject("Dismember_Container").tag = "Dismember";  // cut-off parts go here
    return {scene.createObject("Audio_Container"), scene.createObject("Particle_Container")};
}

// The panels every floor offers: the fighters page (F1) and the controls (F2).
void buildPanels(kn::Scene& scene, KT_Dependencies& player) {
    scene.createObject("Demo Manager").addComponent<KT_DemoManager>().ReinitDepenecy(player);
    scene.createObject("Fighters Panel").addComponent<FightersPanel>();
    buildHelpPanel(scene);
}

}  // namespace

void buildSandbox(kn::Scene& scene) {
    using namespace sandbox;
    const Containers containers = buildFloor(scene);
    block(scene, "Ledge", kLedgeCentre, kLedgeSize, {0.62f, 0.55f, 0.45f, 1});
    KT_Dependencies& player = standFighter(scene, {.name = kPlayerName, .player = true, .look = kRedCorner},
                                           kPlayerSpot, kn::kForward, containers);
    KT_Dependencies& opponent = standFighter(scene, {.name = kOpponentName, .player = false, .look = kBlueCorner},
                                             kOpponentSpot, kPlayerSpot - kOpponentSpot, containers);
    KT_Dependencies& ledgeFighter = standFighter(
        scene, {.name = kLedgeFighterName, .player = false, .look = kBlueCorner}, kLedgeSpot, kn::kForward, containers);
    trackEachOther(player, opponent);
    trackEachOther(player, ledgeFighter);
    for (const Prop& p : kProps) prop(scene, p);
    buildPanels(scene, player);
}

void buildSparring(kn::Scene& scene) {
    using namespace sandbox;
    const Containers containers = buildFloor(scene);
    const kn::Vec3 partnerSpot = kPlayerSpot + kn::Vec3(kArmsLength, 0, 0);
    KT_Dependencies& player = standFighter(scene, {.name = kPlayerName, .player = true, .look = kRedCorner},
                                           kPlayerSpot, kn::kRight, containers);
    KT_Dependencies& partner = standFighter(scene, {.name = kPartnerName, .player = false, .look = kBlueCorner},
                                            partnerSpot, -kn::kRight, containers);
    // It stays where it stands and strikes nothing, though its AI still picks blows to throw.
    // Its AI measures to the player's head, 0.95 m off; beyond its strike distance of 1 m, as
    // when a kick's wind-up pushes it back, it would walk up, its legs stepping after the player
    // though its own movement is off, and the blow would meet it moving.
    KT_Controller& partnerController = *partner.object().getComponent<KT_Controller>();
    partnerController.enableMove = false;
    partnerController.enablePunch = false;
    partnerController.enableKick = false;
    partner.object().getComponent<KT_Inputs>()->strikeDistance = 2;  // m
    trackEachOther(player, partner);
    buildPanels(scene, player);
}

void buildPropsFloor(kn::Scene& scene) {
    using namespace sandbox;
    const Containers containers = buildFloor(scene);
    KT_Dependencies& player = standFighter(scene, {.name = kPlayerName, .player = true, .look = kRedCorner},
                                           kPlayerSpot, kn::kForward, containers);
    block(scene, "Table", kTableCentre, kTableSize, {0.62f, 0.55f, 0.45f, 1});
    prop(scene, kTableBox);
    buildPanels(scene, player);
}
