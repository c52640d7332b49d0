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
#include "game/control/KT_Controller.h"
#include "game/control/KT_Inputs.h"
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

// A pose as the gait makes it. From a standing start the player's intent is written on every
// frame; the picture is taken phaseFrames frames into the phase of the gait that shows the pose.
struct GaitFighter {
    const KT_Player& rig;
    const KT_Procedural& gait;
    const KT_Controller& controller;
    const KT_State& state;
    int frames;  // since the intent was first written

    float rising() const { return rig.rootPhysics->velocity().y; }
    bool airborne() const { return !state.isGrounded; }
};

struct GaitPose {
    const char* name;
    void (*intend)(KT_Inputs&, int frame);
    bool (*inPhase)(const GaitFighter&);
    int phaseFrames;
};

// The follow camera stands on +z, where the fighter faces when built: the forward key walks
// away from it, so the back key walks the fighter the way it faces.
void walkAhead(KT_Inputs& in, int) { in.key_Inputs = {0, -1}; }
void runAhead(KT_Inputs& in, int frame) {
    walkAhead(in, frame);
    in.keyRun_Input = true;
}
// One press, down for one frame as the keyboard's is: a held key jumps again on the way up.
void jumpOnce(KT_Inputs& in, int frame) { in.keyJump_Input = frame == 0; }
void kneel(KT_Inputs& in, int) { in.keyKneel_Input = true; }

constexpr int kFullPaceFrames = 40;  // the smoothed direction, and so the speed, is then above 90 %

bool steppingRightAtFullPace(const GaitFighter& f) { return f.frames > kFullPaceFrames && f.gait.isSteppingRight(); }
bool pushingOff(const GaitFighter& f) { return f.controller.jumping; }
bool risingAfterThePush(const GaitFighter& f) { return !f.controller.jumping && f.airborne() && f.rising() > 0; }
bool falling(const GaitFighter& f) { return f.airborne() && f.rising() < 0; }
bool kneeling(const GaitFighter& f) { return f.controller.kneeling; }

std::vector<GaitPose> gaitPoses() {
    return {
        // Just into a right step: the right foot lifts off behind, its knee bent. Later in the
        // step it comes down beside the left one; the thigh never swings ahead of the hip.
        {"gait_mid_step", walkAhead, steppingRightAtFullPace, 2},
        // The stride open at the start of a right step, the torso leant into the run.
        {"gait_running", runAhead, steppingRightAtFullPace, 1},
        // Halfway through the push: knees folded, torso back, the feet leaving the floor.
        {"gait_jump_crouch", jumpOnce, pushingOff, 5},
        // The rise after the push and the fall each last some 22 frames in the air: late enough
        // for the legs to have reached their pose, early enough to be well clear of its end.
        {"gait_tuck", jumpOnce, risingAfterThePush, 15},
        {"gait_landing_reach", jumpOnce, falling, 15},
        {"gait_kneel", kneel, kneeling, 60},
    };
}

constexpr float kFrame = 0.02f;     // s: one physics step a frame
constexpr int kSettleFrames = 90;   // long enough for the slowest drive (the head's) to come to rest
constexpr int kStandFrames = 25;    // a fighter set down on its feet stands steady after these
constexpr int kGaitGiveUpFrames = 300;  // 6 s: far longer than any gait pose takes to show
constexpr float kHangHeight = 0.45f;  // m the pelvis is held above its standing height: bent legs stay clear
constexpr float kCameraDistance = 3.4f;
const kn::Vec3 kGaitStart{0, 0, -2.5f};  // back on the floor, leaving room ahead for the run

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

// A whole fighter on its feet, its intent written here rather than by the keyboard.
kn::Object& standFighter(kn::Engine& engine) {
    kn::Template standing = [](kn::Scene& scene) -> kn::Object& {
        kn::Object& fighter = buildFighter(scene, {.name = "Gait Fighter"});
        fighter.getComponent<KT_Inputs>()->isMobileMode = true;
        return fighter;
    };
    return engine.spawn(standing, kGaitStart, kn::kIdentity);
}

void hold(KT_Player& rig, const Pose& pose) {
    for (const Hold& h : pose.holds) {
        kn::D6Joint& joint = *(rig.*h.joint);
        joint.targetRotation = h.target;
        if (h.drive) joint.slerpDrive = rig.*h.drive;
    }
}

// Runs the fighter from a standing start with the pose's intent until the pose shows; false,
// with the reason in error, when it never does.
bool playUntilShown(kn::Engine& engine, kn::Object& fighter, const GaitPose& pose, std::string& error) {
    for (int i = 0; i < kStandFrames; ++i) engine.runFrame(kFrame);
    KT_Inputs& inputs = *fighter.getComponent<KT_Inputs>();
    GaitFighter watched{*fighter.getComponent<KT_Player>(), *fighter.getComponent<KT_Procedural>(),
                        *fighter.getComponent<KT_Controller>(), *fighter.getComponent<KT_State>(), 0};
    int phase = 0;
    for (; watched.frames < kGaitGiveUpFrames; ++watched.frames) {
        pose.intend(inputs, watched.frames);
        engine.runFrame(kFrame);
        phase = pose.inPhase(watched) ? phase + 1 : 0;
        if (phase == pose.phaseFrames) return true;
    }
    error = std::string("the gait never showed ") + pose.name;
    return false;
}

bool picture(kn::Engine& engine, kn::Object& camera, kn::Vec3 aim, kn::Vec3 from, const std::string& path,
             std::string& error) {
    camera.transform().setPosition(aim + from);
    camera.transform().lookAt(aim);
    auto& renderer = kn::Renderer::of(engine);
    renderer.drawNextFrame();
    engine.runFrame(0);
    return renderer.saveLastFrame(path, error);
}

// "<base>_front.png" and "<base>_side.png" of a fighter facing +z: the front picture looks
// back at it, the side one sees its left. A frame of no time runs no physics step, so both
// show the same instant.
bool pictureBothSides(kn::Engine& engine, kn::Object& camera, kn::Vec3 aim, const std::string& base,
                      std::string& error) {
    return picture(engine, camera, aim, {0.4f, 0.1f, kCameraDistance}, base + "_front.png", error) &&
           picture(engine, camera, aim, {-kCameraDistance, 0.1f, 0.4f}, base + "_side.png", error);
}

// A frame of no time carries out the destruction.
void destroyNow(kn::Engine& engine, kn::Object& object) {
    engine.destroy(object);
    engine.runFrame(0);
}

bool renderHeldPoses(kn::Engine& engine, kn::Object& camera, const std::filesystem::path& dir, std::string& error) {
    for (const Pose& pose : poses()) {
        kn::Object& fighter = hangFighter(engine);
        hold(*fighter.getComponent<KT_Player>(), pose);
        for (int i = 0; i < kSettleFrames; ++i) engine.runFrame(kFrame);
        const bool ok = pictureBothSides(engine, camera, {0, kHangHeight + 0.95f, 0}, (dir / pose.name).string(), error);
        destroyNow(engine, fighter);
        if (!ok) return false;
    }
    return true;
}

bool renderGaitPoses(kn::Engine& engine, kn::Object& camera, const std::filesystem::path& dir, std::string& error) {
    for (const GaitPose& pose : gaitPoses()) {
        kn::Object& fighter = standFighter(engine);
        // The camera aims at the pelvis, wherever the gait has taken it.
        const kn::RigidBody& pelvis = *fighter.getComponent<KT_Player>()->rootPhysics;
        const bool ok = playUntilShown(engine, fighter, pose, error) &&
                        pictureBothSides(engine, camera, pelvis.position(), (dir / pose.name).string(), error);
        destroyNow(engine, fighter);
        if (!ok) return false;
    }
    return true;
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
    const bool ok = renderHeldPoses(engine, stage.camera, dir, error) && renderGaitPoses(engine, stage.camera, dir, error);
    destroyNow(engine, stage.root);
    return ok;
}
