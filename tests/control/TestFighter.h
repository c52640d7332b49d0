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
#include "game/fighter/KT_Dependencies.h"
#include "game/fighter/KT_Health.h"
#include "game/fighter/KT_Player.h"
#include "game/fighter/KT_State.h"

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

    kn::Object& part(const char* name) const { return *root->findChild(std::string("Player_Container/") + name); }
    kn::Object& head() const { return part("Head"); }
};

struct PartSpec {
    const char* name;
    kn::Vec3 offset;  // m from the root part
    kn::Ref<kn::RigidBody> KT_Player::*body;
    kn::Ref<kn::D6Joint> KT_Player::*joint;
};

inline const PartSpec kParts[] = {
    {"Root", {0, 0, 0}, &KT_Player::rootPhysics, &KT_Player::rootJoint},
    {"Body_Lower", {0, 0.2f, 0}, &KT_Player::bodyLowerPhysics, &KT_Player::bodyLowerJoint},
    {"Body_Upper", {0, 0.45f, 0}, &KT_Player::bodyUpperPhysics, &KT_Player::bodyUpperJoint},
    {"Head", {0, 0.75f, 0}, &KT_Player::headPhysics, &KT_Player::headJoint},
    {"Arm_Left", {-0.3f, 0.45f, 0}, &KT_Player::armLeftPhysics, &KT_Player::armLeftJoint},
    {"Arm_Right", {0.3f, 0.45f, 0}, &KT_Player::armRightPhysics, &KT_Player::armRightJoint},
    {"Hand_Left", {-0.55f, 0.45f, 0}, &KT_Player::handLeftPhysics, &KT_Player::handLeftJoint},
    {"Hand_Right", {0.55f, 0.45f, 0}, &KT_Player::handRightPhysics, &KT_Player::handRightJoint},
    {"Leg_Left", {-0.12f, -0.3f, 0}, &KT_Player::legLeftPhysics, &KT_Player::legLeftJoint},
    {"Leg_Right", {0.12f, -0.3f, 0}, &KT_Player::legRightPhysics, &KT_Player::legRightJoint},
    {"Foot_Left", {-0.12f, -0.7f, 0}, &KT_Player::footLeftPhysics, &KT_Player::footLeftJoint},
    {"Foot_Right", {0.12f, -0.7f, 0}, &KT_Player::footRightPhysics, &KT_Player::footRightJoint},
};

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

    kn::Object& container = f.root->createChild("Player_Container");
    for (const PartSpec& layout : kParts) {
        kn::Object& part = container.createChild(layout.name);
        part.layer = kFighterLayer;
        part.transform().setPose(rootPosition + rotation * layout.offset, rotation);
        part.addComponent<kn::SphereCollider>().radius = 0.08f;
        auto& body = part.addComponent<kn::RigidBody>();
        body.isKinematic = true;
        f.player->*layout.body = body;
        f.player->*layout.joint = part.addComponent<kn::D6Joint>();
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
