#pragma once
// A headless engine with its physics, and builders for the bodies the tests need.
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Contact.h"
#include "engine/physics/D6Joint.h"
#include "engine/physics/FixedJoint.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PlaneCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace kn::test {

// Counts the reports a component hears, and keeps the contacts.
class ContactLog : public Component {
public:
    static constexpr float kTouching = 0.011f;  // m: what a reported point may be apart
    std::vector<Contact> begins, ends;
    std::vector<std::string> triggerEvents;  // "enter:Name", "stay:Name", "exit:Name"

    void onContactBegin(const Contact& c) override { begins.push_back(c); }
    void onContactEnd(const Contact& c) override { ends.push_back(c); }
    void onTriggerEnter(Collider& other) override { triggerEvents.push_back("enter:" + other.object().name); }
    void onTriggerStay(Collider& other) override { triggerEvents.push_back("stay:" + other.object().name); }
    void onTriggerExit(Collider& other) override { triggerEvents.push_back("exit:" + other.object().name); }
    int count(const std::string& event) const { return int(std::count(triggerEvents.begin(), triggerEvents.end(), event)); }
};

class PhysicsTest : public ::testing::Test {
protected:
    static constexpr float kStep = Time::kPhysicsStep;

    Engine engine{7};
    PhysicsWorld& world = PhysicsWorld::of(engine);

    void SetUp() override { PhysicsLayers::reset(); }
    void TearDown() override { PhysicsLayers::reset(); }

    // One frame of exactly one physics step.
    void step(int steps = 1) {
        for (int i = 0; i < steps; ++i) engine.runFrame(kStep);
    }

    // Steps until done() holds, at most `steps` steps; whether it came to hold.
    template <class Done>
    bool stepUntil(Done done, int steps) {
        for (int i = 0; i < steps && !done(); ++i) step();
        return done();
    }

    // At a pose relative to its parent (the world without one).
    Object& object(const std::string& name, Vec3 position, Quat rotation = kIdentity, Object* parent = nullptr) {
        Object& o = parent ? parent->createChild(name) : engine.createObject(name);
        o.transform().localPosition = position;
        o.transform().localRotation = rotation;
        return o;
    }

    // A dynamic box; built in one scope so that every field is set before the components start.
    RigidBody& box(const std::string& name, Vec3 position, Vec3 size, float mass, Quat rotation = kIdentity,
                   Object* parent = nullptr) {
        Engine::BuildScope scope(engine);
        Object& o = object(name, position, rotation, parent);
        o.addComponent<BoxCollider>().size = size;
        auto& body = o.addComponent<RigidBody>();
        body.mass = mass;
        body.angularDrag = 0;
        return body;
    }

    RigidBody& ball(const std::string& name, Vec3 position, float radius, float mass) {
        Engine::BuildScope scope(engine);
        Object& o = object(name, position);
        o.addComponent<SphereCollider>().radius = radius;
        auto& body = o.addComponent<RigidBody>();
        body.mass = mass;
        body.angularDrag = 0;
        return body;
    }

    // A static box (no body).
    BoxCollider& wall(const std::string& name, Vec3 position, Vec3 size) {
        auto& c = object(name, position).addComponent<BoxCollider>();
        c.size = size;
        return c;
    }

    PlaneCollider& floor() { return object("Floor", Vec3(0)).addComponent<PlaneCollider>(); }
};

}  // namespace kn::test
