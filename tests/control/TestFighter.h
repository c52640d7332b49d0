#pragma once
// A fighter as far as the input sources, the hit points, the cameras, the sound and the dust
// read one: the hub and its components on a root object, and the twelve parts under
// "Player_Container", each a small kinematic sphere with its joint, so that the state's ground
// check and limp work through the real physics. Nothing balances or walks it: the parts stay
// where they were spawned.
#include "engine/core/Engine.h"
#include "engine/physics/D6Joint.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/physics/PlaneCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "game/control/KT_Controller.h"
#include "game/control/KT_Inputs.h"
#include "game/fighter/BodyParts.h"
#include "game/fighter/KT_Dependencies.h"
#include "game/fighter/KT_Health.h"
#include "game/fighter/KT_Player.h"
#include "game/fighter/KT_State.h"

#include <iterator>
#include <string>

namespace kt::test {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kFighterLayer = 8;  // the parts' layer, left out of the ground check

struct TestFighter {
    kn::Object* root = nullptr;
    KT_Dependencies* hub = nullptr;
    KT_State* state = nullptr;
    KT_Player* player = nullptr;
    KT_Inputs* inputs = nullptr;
    KT_Controller* controller = nullptr;
    KT_Health* health = nullptr;

    kn::Object& part(const char* name) const { return *root->findChild(std::string(kPartsContainer) + "/" + name); }
    kn::Object& head() const { return *root->findChild(partPath(BodyPart::head)); }
};

// Where each part of the body-part table sits, m from the root part, in canonical order.
inline const kn::Vec3 kPartOffsets[] = {
    {0, 0, 0},      {0, 0.2f, 0},       {0, 0.45f, 0},   {0, 0.75f, 0},       // root, torso, head
    {-0.3f, 0.45f, 0}, {0.3f, 0.45f, 0}, {-0.55f, 0.45f, 0}, {0.55f, 0.45f, 0},  // arms, hands
    {-0.12f, -0.3f, 0}, {0.12f, -0.3f, 0}, {-0.12f, -0.7f, 0}, {0.12f, -0.7f, 0},  // thighs, shins
};
static_assert(std::size(kPartOffsets) == kBodyParts.size());

// A fighter whose root part stands at rootPosition (1 m over a floor at 0 is on the ground).
inline TestFighter spawnTestFighter(kn::Engine& engine, const char* name, kn::Vec3 rootPosition,
                                    kn::Quat rotation = kn::kIdentity) {
    kn::Engine::BuildScope scope(engine);
    TestFighter f;
    f.root = &engine.createObject(name);
    f.root->transform().setPose(rootPosition, rotation);
    f.hub = &f.root->addComponent<KT_Dependencies>();
    f.state = &f.root->addComponent<KT_State>();
    f.player = &f.root->addComponent<KT_Player>();
    f.inputs = &f.root->addComponent<KT_Inputs>();
    f.controller = &f.root->addComponent<KT_Controller>();
    f.health = &f.root->addComponent<KT_Health>();
    f.hub->state = f.state;
    f.hub->player = f.player;
    f.hub->inputs = f.inputs;
    f.hub->controller = f.controller;
    f.hub->health = f.health;
    f.state->dependencies = f.hub;
    f.inputs->dependencies = f.hub;
    f.health->dependencies = f.hub;
    f.controller->dependencies = f.hub;
    f.state->groundLayer = kn::LayerMask::layer(0);
    f.state->health = f.health;

    kn::Object& container = f.root->createChild(std::string(kPartsContainer));
    for (const BodyPartEntry& entry : kBodyParts) {
        kn::Object& part = container.createChild(std::string(entry.objectName));
        part.layer = kFighterLayer;
        part.transform().setPose(rootPosition + rotation * kPartOffsets[std::size_t(entry.part)], rotation);
        part.addComponent<kn::SphereCollider>().radius = 0.08f;
        auto& body = part.addComponent<kn::RigidBody>();
        body.isKinematic = true;
        f.player->*entry.physics = body;
        f.player->*entry.joint = part.addComponent<kn::D6Joint>();
    }
    f.health->head = &f.head();
    return f;
}

// A floor at height 0 on the default layer.
inline kn::Object& spawnFloor(kn::Engine& engine) {
    kn::Object& floor = engine.createObject("Floor");
    floor.addComponent<kn::PlaneCollider>();
    return floor;
}

}  // namespace kt::test
