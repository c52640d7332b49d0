#include "content/ShowroomScene.h"

#include "content/ShowroomPanel.h"

#include "engine/audio/AudioListener.h"
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Contact.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Primitives.h"
#include "game/match/SettingValueManager.h"

#include <algorithm>
#include <cmath>

using namespace kn;

namespace {

// --- the room ---
constexpr float kFloorSize = 24;        // m along each side
constexpr float kDropRadius = 3.5f;     // m: bodies fall within this circle round the middle
constexpr int kBodyCount = 12;
constexpr float kFirstDropHeight = 3;   // m: the lowest body at the start; each next is higher
constexpr float kDropHeightStep = 0.8f;
constexpr float kRedropHeight = 7;      // m
constexpr float kRedropInterval = 1.6f; // s between two bodies picked up and dropped again

// --- the dust where they land ---
constexpr float kDustSpeed = 1.5f;      // m/s of impact below which nothing rises
constexpr float kDustPerMetrePerSecond = 5;
constexpr int kDustMax = 40;            // particles in one burst

const Vec4 kPalette[] = {
    {0.91f, 0.36f, 0.31f, 1}, {0.18f, 0.64f, 0.62f, 1}, {0.95f, 0.73f, 0.25f, 1},
    {0.52f, 0.42f, 0.82f, 1}, {0.45f, 0.72f, 0.30f, 1}, {0.30f, 0.56f, 0.92f, 1},
};

// Raises a burst of dust where its body strikes something hard enough.
class LandingDust : public Component {
public:
    Ref<ParticleSystem> dust;

    void onContactBegin(const Contact& contact) override {
        float speed = glm::length(contact.relativeVelocity);
        if (speed < kDustSpeed || contact.points.empty() || !dust) return;
        const ContactPoint& at = contact.points.front();
        dust->transform().setPose(at.point, lookRotation(at.normal));
        dust->emit(std::min(kDustMax, int(speed * kDustPerMetrePerSecond)));
    }
};

// Keeps the show going: every little while the body that has lain still the longest is
// lifted high above the floor and let fall again, turning.
class Dropper : public Component {
public:
    std::vector<Ref<RigidBody>> bodies;

    // The first fall: one above the other, so that they arrive one by one.
    void onStart() override {
        for (std::size_t i = 0; i < bodies.size(); ++i)
            if (RigidBody* body = bodies[i].get()) drop(*body, kFirstDropHeight + kDropHeightStep * float(i));
        invoke(&Dropper::redropNext, kRedropInterval * 4);
    }

    void redropNext() {
        if (!bodies.empty()) {
            next_ %= bodies.size();
            if (RigidBody* body = bodies[next_].get()) drop(*body, kRedropHeight);
            ++next_;
        }
        invoke(&Dropper::redropNext, kRedropInterval);
    }

    void drop(RigidBody& body, float height) {
        Random& random = engine().random();
        float angle = random.range(0.0f, 2 * kPi), r = kDropRadius * std::sqrt(random.value());
        body.transform().setPose({r * std::cos(angle), height, r * std::sin(angle)},
                                 E(random.range(0.0f, 360.0f), random.range(0.0f, 360.0f), random.range(0.0f, 360.0f)));
        body.setVelocity({0, 0, 0});
        body.setAngularVelocity(random.insideUnitSphere() * 4.0f);
    }

private:
    std::size_t next_ = 0;
};

Object& makeSun(Scene& scene) {
    Object& sun = scene.createObject("Sun");
    sun.transform().setRotation(E(45, 70, 0));
    sun.addComponent<Light>().intensity = 1.1f;
    return sun;
}

Object& makeCamera(Scene& scene) {
    Object& camera = scene.createObject("Camera");
    camera.transform().setPosition({0, 5.5f, -13});
    Camera& view = camera.addComponent<Camera>();
    view.fieldOfView = 50;
    view.lookAt({0, 1, 0});
    camera.addComponent<AudioListener>();
    return camera;
}

Object& makeFloor(Scene& scene) {
    Object& floor = scene.createObject("Floor");
    floor.transform().setPosition({0, -0.5f, 0});
    floor.addComponent<BoxCollider>().size = {kFloorSize, 1, kFloorSize};
    MeshRenderer& look = floor.addComponent<MeshRenderer>(primitives::box({kFloorSize, 1, kFloorSize}),
                                                          Material::create({0.78f, 0.74f, 0.66f, 1}, 0.1f));
    look.castShadows = false;  // nothing lies below it

    // A ring on the floor round the place where the bodies fall.
    Object& ring = scene.createObject("Drop Ring");
    LineRenderer& line = ring.addComponent<LineRenderer>();
    constexpr int kRingPoints = 48;
    for (int i = 0; i < kRingPoints; ++i) {
        float angle = 2 * kPi * float(i) / kRingPoints;
        line.positions.push_back({(kDropRadius + 0.6f) * std::cos(angle), 0.01f, (kDropRadius + 0.6f) * std::sin(angle)});
    }
    line.loop = true;
    line.setWidth(0.05f);
    line.setColor({1, 1, 1, 0.55f});
    return floor;
}

ParticleSystem& makeDust(Scene& scene) {
    Object& dust = scene.createObject("Dust");
    ParticleSystem& p = dust.addComponent<ParticleSystem>();
    p.playOnStart = false;
    p.shape = ParticleSystem::Shape::Hemisphere;
    p.shapeRadius = 0.15f;
    p.startSpeed = {0.8f, 2.8f};
    p.startLifetime = {0.5f, 1.2f};
    p.startSize = {0.12f, 0.3f};
    p.startColor = {0.86f, 0.82f, 0.72f, 0.8f};
    p.gravityModifier = 0.35f;
    p.drag = 2.5f;
    p.colorAtDeath = {1, 1, 1, 0};
    p.sizeAtDeath = 2.4f;
    p.maxParticles = 600;
    p.collision.enabled = true;
    p.collision.bounce = 0.2f;
    p.collision.sendCollisionMessages = false;
    return p;
}

struct BodyMeshes {
    std::shared_ptr<const Mesh> box = primitives::box({0.9f, 0.9f, 0.9f});
    std::shared_ptr<const Mesh> ball = primitives::sphere(0.5f);
    std::shared_ptr<const Mesh> capsule = primitives::capsule(0.3f, 1.4f);
};

// The bodies: boxes, balls and capsules by turns, each of its own colour.
RigidBody& makeBody(Scene& scene, int index, const BodyMeshes& meshes, ParticleSystem& dust) {
    const char* kinds[] = {"Box", "Ball", "Capsule"};
    Object& o = scene.createObject(std::string(kinds[index % 3]) + " " + std::to_string(index / 3 + 1));
    RigidBody& body = o.addComponent<RigidBody>();
    switch (index % 3) {
    case 0:
        o.addComponent<BoxCollider>().size = {0.9f, 0.9f, 0.9f};
        o.addComponent<MeshRenderer>(meshes.box, nullptr);
        body.mass = 3;
        break;
    case 1:
        o.addComponent<SphereCollider>().radius = 0.5f;
        o.addComponent<MeshRenderer>(meshes.ball, nullptr);
        body.mass = 2;
        break;
    default: {
        CapsuleCollider& capsule = o.addComponent<CapsuleCollider>();
        capsule.radius = 0.3f;
        capsule.height = 1.4f;
        o.addComponent<MeshRenderer>(meshes.capsule, nullptr);
        body.mass = 1.5f;
        break;
    }
    }
    o.getComponent<MeshRenderer>()->material = Material::create(kPalette[index % std::size(kPalette)], 0.45f);
    o.addComponent<LandingDust>().dust = dust;
    return body;
}

}  // namespace

void buildShowroom(Scene& scene) {
    applyStoredSettings(scene.engine());
    makeSun(scene);
    makeCamera(scene);
    makeFloor(scene);
    ParticleSystem& dust = makeDust(scene);

    Object& show = scene.createObject("Showroom");
    Dropper& dropper = show.addComponent<Dropper>();
    const BodyMeshes meshes;
    for (int i = 0; i < kBodyCount; ++i) dropper.bodies.emplace_back(makeBody(scene, i, meshes, dust));

    buildShowroomPanel(scene);
}
