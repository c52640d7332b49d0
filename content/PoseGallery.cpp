#include "content/PoseGallery.h"

#include "content/FighterTemplate.h"
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/Renderer.h"
#include "game/fighter/KT_Dependencies.h"
#include "game/fighter/KT_Player.h"
#include "game/fighter/KT_Procedural.h"
#include "game/fighter/KT_State.h"

#include <filesystem>
#include <functional>
#include <vector>

namespace {

using kn::E;
using kn::inverse;
using kn::Quat;

// One joint held at a target, on its own drive or on a preset.
struct Hold {
    kn::Ref<kn::D6Joint> KT_Player::*joint;
    Quat target;
    kn::JointDrive KT_Player::*drive = nullptr;  // none: the part's own
};

// A pose: the targets the fighter's components give, composed with the rest targets where
// they say so ("rest" below: the joint's rest target, identity in this template).
struct Pose {
    const char* name;
    std::vector<Hold> holds;
};

constexpr auto armsPose = &KT_Player::armsPoseJointDrive;

std::vector<Pose> poses() {
    const Quat rest = kn::kIdentity;
    return {
        {"rest", {}},
        // Balance: the moderate-lean bends and the catching poses.
        {"lean_bend_mass_ahead",
         {{&KT_Player::bodyLowerJoint, E(-60, 0, 0)}, {&KT_Player::bodyUpperJoint, E(-30, 0, 0)}, {&KT_Player::headJoint, E(-50, 0, 0)}}},
        {"lean_bend_mass_behind",
         {{&KT_Player::bodyLowerJoint, E(60, 0, 0)}, {&KT_Player::bodyUpperJoint, E(30, 0, 0)}, {&KT_Player::headJoint, E(50, 0, 0)}}},
        {"catch_leaning_forward",
         {{&KT_Player::bodyLowerJoint, E(-30, 0, 0)}, {&KT_Player::bodyUpperJoint, E(-30, 0, 0)},
          {&KT_Player::headJoint, E(-50, 0, 0)}, {&KT_Player::armLeftJoint, inverse(E(90, 15, 5))},
          {&KT_Player::handLeftJoint, E(15, 0, 0)}, {&KT_Player::armRightJoint, inverse(E(90, -15, -5))},
          {&KT_Player::handRightJoint, E(15, 0, 0)}}},
        {"catch_leaning_back",
         {{&KT_Player::bodyLowerJoint, E(-60, 0, 0)}, {&KT_Player::bodyUpperJoint, E(-30, 0, 0)},
          {&KT_Player::headJoint, E(50, 0, 0)}, {&KT_Player::armLeftJoint, inverse(E(-90, 288, 0))},
          {&KT_Player::handLeftJoint, E(10, 0, 0)}, {&KT_Player::armRightJoint, inverse(E(-90, 88, 0))},
          {&KT_Player::handRightJoint, E(10, 0, 0)}}},
        // State: the legs' spread while getting up from a knock-out.
        {"knockout_leg_spread",
         {{&KT_Player::legLeftJoint, rest * E(0, 10, 30)}, {&KT_Player::footLeftJoint, rest * E(-100, 10, 0)},
          {&KT_Player::legRightJoint, rest * E(0, -10, -30)}, {&KT_Player::footRightJoint, rest * E(-100, -10, 0)}}},
        // Movement.
        {"kneel",
         {{&KT_Player::legLeftJoint, E(100, 0, 0)}, {&KT_Player::legRightJoint, E(100, 0, 0)},
          {&KT_Player::footLeftJoint, E(-130, 0, 0)}, {&KT_Player::footRightJoint, E(-130, 0, 0)}}},
        // Strikes: the wind-up of each hand and the chamber of each leg.
        {"punch_windup_left",
         {{&KT_Player::bodyUpperJoint, E(0, 30, 0)}, {&KT_Player::armLeftJoint, E(30, 15, 0), armsPose},
          {&KT_Player::handLeftJoint, E(120, 0, 0), armsPose}}},
        {"punch_windup_right",
         {{&KT_Player::bodyUpperJoint, E(0, -30, 0)}, {&KT_Player::armRightJoint, E(30, -15, 0), armsPose},
          {&KT_Player::handRightJoint, E(120, 0, 0), armsPose}}},
        {"kick_chamber_left", {{&KT_Player::legLeftJoint, E(120, 0, 0)}, {&KT_Player::footLeftJoint, E(-90, 0, 0)}}},
        {"kick_chamber_right", {{&KT_Player::legRightJoint, E(120, 0, 0)}, {&KT_Player::footRightJoint, E(-90, 0, 0)}}},
        // Gait: the jump, the tuck while rising, the reach for the landing, the run.
        {"jump_crouch",
         {{&KT_Player::bodyLowerJoint, E(60, 0, 0)}, {&KT_Player::bodyUpperJoint, E(30, 0, 0)},
          {&KT_Player::armLeftJoint, E(-60, 0, 15)}, {&KT_Player::handLeftJoint, E(60, 0, 0)},
          {&KT_Player::armRightJoint, E(-60, 0, -15)}, {&KT_Player::handRightJoint, E(60, 0, 0)},
          {&KT_Player::legLeftJoint, rest * E(-30, 0, 0)}, {&KT_Player::footLeftJoint, E(-120, 0, 0)},
          {&KT_Player::legRightJoint, rest * E(-30, 0, 0)}, {&KT_Player::footRightJoint, E(-120, 0, 0)}}},
        {"tuck",
         {{&KT_Player::armLeftJoint, inverse(E(0, -60, 0))}, {&KT_Player::handLeftJoint, E(60, 0, 0)},
          {&KT_Player::armRightJoint, inverse(E(0, 60, 0))}, {&KT_Player::handRightJoint, E(60, 0, 0)},
          {&KT_Player::bodyLowerJoint, E(-15, 0, 0)}, {&KT_Player::bodyUpperJoint, E(-15, 0, 0)},
          {&KT_Player::legLeftJoint, E(90, 30, 30)}, {&KT_Player::footLeftJoint, E(-80, -90, 90)},
          {&KT_Player::legRightJoint, E(90, -30, -30)}, {&KT_Player::footRightJoint, E(-80, 90, -90)}}},
        {"landing_reach",
         {{&KT_Player::armLeftJoint, inverse(E(0, -60, 0))}, {&KT_Player::handLeftJoint, E(60, 0, 0)},
          {&KT_Player::armRightJoint, inverse(E(0, 60, 0))}, {&KT_Player::handRightJoint, E(60, 0, 0)},
          {&KT_Player::bodyLowerJoint, E(-30, 0, 0)}, {&KT_Player::bodyUpperJoint, E(-30, 0, 0)},
          {&KT_Player::legLeftJoint, rest * E(90, 5, 0)}, {&KT_Player::footLeftJoint, rest * E(-90, 0, 0)},
          {&KT_Player::legRightJoint, rest * E(90, -5, 0)}, {&KT_Player::footRightJoint, rest * E(-90, 0, 0)}}},
        {"run_lean",
         {{&KT_Player::bodyLowerJoint, E(-30, 0, 0)}, {&KT_Player::bodyUpperJoint, E(-60, 0, 0)},
          {&KT_Player::headJoint, E(-15, 0, 0)}, {&KT_Player::armLeftJoint, E(-60, 0, 0), armsPose},
          {&KT_Player::handLeftJoint, E(0, 0, 0), armsPose}, {&KT_Player::armRightJoint, E(-60, 0, 0), armsPose},
          {&KT_Player::handRightJoint, E(0, 0, 0), armsPose}}},
    };
}

constexpr float kFrame = 0.02f;     // s: one physics step a frame
constexpr int kSettleFrames = 90;   // long enough for the slowest drive (the head's) to come to rest
constexpr float kHangHeight = 0.45f;  // m the pelvis is held above its standing height: bent legs stay clear
constexpr float kCameraDistance = 3.4f;

// The stage: a floor to cast shadows on, the sun and a camera.
struct Stage {
    kn::Object& root;
    kn::Object& camera;
};

Stage buildStage(kn::Engine& engine) {
    kn::Object& root = engine.createObject("Pose Gallery");
    kn::Object& floor = root.createChild("Floor");
    floor.transform().localPosition = {0, -0.1f, 0};
    floor.addComponent<kn::BoxCollider>().size = {8, 0.2f, 8};
    floor.addComponent<kn::MeshRenderer>(kn::primitives::box({8, 0.2f, 8}), kn::Material::create({0.55f, 0.58f, 0.55f, 1}));
    kn::Object& sun = root.createChild("Sun");
    sun.transform().localRotation = kn::lookRotation({0.35f, -1, -0.55f});
    sun.addComponent<kn::Light>();
    kn::Object& camera = root.createChild("Gallery Camera");
    auto& lens = camera.addComponent<kn::Camera>();
    lens.fieldOfView = 45;
    lens.depth = 100;  // over any camera of the scene
    return {root, camera};
}

// A fighter hung by its pelvis, its own balance and state held still so that only the pose acts.
kn::Object& hangFighter(kn::Engine& engine) {
    kn::Template hung = [](kn::Scene& scene) -> kn::Object& {
        kn::Object& fighter = buildFighter(scene, {.name = "Posed Fighter"});
        fighter.getComponent<KT_Player>()->rootPhysics->isKinematic = true;
        fighter.getComponent<KT_State>()->setEnabled(false);
        fighter.getComponent<KT_Procedural>()->setEnabled(false);
        return fighter;
    };
    return engine.spawn(hung, {0, kHangHeight, 0}, kn::kIdentity);
}

void hold(KT_Player& rig, const Pose& pose) {
    for (const Hold& h : pose.holds) {
        kn::D6Joint& joint = *(rig.*h.joint);
        joint.targetRotation = h.target;
        if (h.drive) joint.slerpDrive = rig.*h.drive;
    }
}

bool picture(kn::Engine& engine, kn::Object& camera, kn::Vec3 from, const std::string& path, std::string& error) {
    const kn::Vec3 aim{0, kHangHeight + 0.95f, 0};
    camera.transform().setPosition(aim + from);
    camera.transform().lookAt(aim);
    auto& renderer = kn::Renderer::of(engine);
    renderer.drawNextFrame();
    engine.runFrame(0);
    return renderer.saveLastFrame(path, error);
}

}  // namespace

bool renderPoseGallery(kn::Engine& engine, const std::string& dir, std::string& error) {
    std::error_code code;
    std::filesystem::create_directories(dir, code);
    if (code) {
        error = "cannot create the folder " + dir + ": " + code.message();
        return false;
    }
    kn::PhysicsWorld::of(engine);
    Stage stage = buildStage(engine);
    bool ok = true;
    for (const Pose& pose : poses()) {
        kn::Object& fighter = hangFighter(engine);
        hold(*fighter.getComponent<KT_Player>(), pose);
        for (int i = 0; i < kSettleFrames; ++i) engine.runFrame(kFrame);
        const std::string base = (std::filesystem::path(dir) / pose.name).string();
        // The fighter faces +z: the front picture looks back at it, the side one sees its left.
        ok = picture(engine, stage.camera, {0.4f, 0.1f, kCameraDistance}, base + "_front.png", error) &&
             picture(engine, stage.camera, {-kCameraDistance, 0.1f, 0.4f}, base + "_side.png", error);
        engine.destroy(fighter);
        engine.runFrame(0);
        if (!ok) break;
    }
    engine.destroy(stage.root);
    engine.runFrame(0);
    return ok;
}
