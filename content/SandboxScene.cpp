#include "content/SandboxScene.h"

#include "content/FighterTemplate.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "game/fighter/FightersPanel.h"

namespace {

// A static block: its collider and its look.
kn::Object& block(kn::Scene& scene, std::string name, kn::Vec3 centre, kn::Vec3 size, kn::Vec4 colour) {
    kn::Object& o = scene.createObject(std::move(name));
    o.transform().localPosition = centre;
    o.addComponent<kn::BoxCollider>().size = size;
    o.addComponent<kn::MeshRenderer>(kn::primitives::box(size), kn::Material::create(colour, 0.1f));
    return o;
}

void standFighter(kn::Scene& scene, const FighterOptions& options, kn::Vec3 spot) {
    kn::Object& fighter = buildFighter(scene, options);
    fighter.transform().localPosition = spot;
}

}  // namespace

void buildSandbox(kn::Scene& scene) {
    using namespace sandbox;

    kn::Object& sun = scene.createObject("Sun");
    sun.transform().localRotation = kn::lookRotation({-0.35f, -1, -0.5f});
    sun.addComponent<kn::Light>();

    kn::Object& camera = scene.createObject("Main Camera");
    camera.transform().localPosition = {-1.6f, 2.8f, 7.5f};
    camera.addComponent<kn::Camera>().fieldOfView = 50;
    camera.transform().lookAt({-1.6f, 1.2f, 0});

    block(scene, "Floor", {0, -kFloorSize.y / 2, 0}, kFloorSize, {0.46f, 0.52f, 0.44f, 1});
    block(scene, "Ledge", kLedgeCentre, kLedgeSize, {0.62f, 0.55f, 0.45f, 1});

    standFighter(scene, {.name = kPlayerName, .player = true, .look = kRedCorner}, kPlayerSpot);
    standFighter(scene, {.name = kOpponentName, .player = false, .look = kBlueCorner}, kOpponentSpot);
    standFighter(scene, {.name = kLedgeFighterName, .player = false, .look = kBlueCorner}, kLedgeSpot);

    scene.createObject("Fighters Panel").addComponent<FightersPanel>();
}
