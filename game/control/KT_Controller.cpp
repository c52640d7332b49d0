#include "game/control/KT_Controller.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "game/control/KT_Inputs.h"
#include "game/control/KT_Sound.h"
#include "game/fighter/JointTargets.h"
#include "game/fighter/KT_Camera.h"
#include "game/fighter/KT_Dependencies.h"
#include "game/fighter/KT_Player.h"
#include "game/fighter/KT_Procedural.h"
#include "game/fighter/KT_State.h"
#include "game/weapons/KT_Weapons.h"

#include <algorithm>

namespace {

// What the controller reads of the input source, the camera and the weapons. A component the
// fighter does not have reads as its defaults: no input, a fixed camera at the default offset.
struct Intent {
    kn::Vec2 keys{0};   // key_Inputs
    kn::Vec2 mouse{0};  // mouse_Inputs
    bool run = false, jump = false, look = false, kneel = false;
    bool simpleAI = false;
};

Intent readIntent(const KT_Dependencies& hub) {
    Intent intent;
    if (const KT_Inputs* inputs = hub.inputs.get()) {
        intent.keys = inputs->key_Inputs;
        intent.mouse = inputs->mouse_Inputs;
        intent.run = inputs->keyRun_Input;
        intent.jump = inputs->keyJump_Input;
        intent.look = inputs->keyLook_Input;
        intent.kneel = inputs->keyKneel_Input;
        intent.simpleAI = inputs->simpleAI;
    }
    return intent;
}

struct CameraView {
    bool rotates = false;  // cameraRotation
    float offset = KT_Camera().offset;
    kn::Vec3 forward = kn::kForward;
    kn::Vec3 right = kn::kRight;
};

CameraView readCamera(const KT_Dependencies& hub) {
    CameraView view;
    if (const KT_Camera* camera = hub.playerCamera.get()) {
        view.rotates = camera->cameraRotation;
        view.offset = camera->offset;
        if (const kn::Camera* lens = camera->followCamera.get()) {
            view.forward = lens->transform().forward();
            view.right = lens->transform().right();
        }
    }
    return view;
}

bool shooting(const KT_Dependencies& hub) {
    const KT_Weapons* weapons = hub.weapons.get();
    return weapons && (weapons->shootingLeft || weapons->shootingRight);
}

kn::Vec3 flat(kn::Vec3 v) { return {v.x, 0, v.z}; }

// The walking or running target: base × speed, its length capped at maximum.
kn::Vec3 cappedVelocity(kn::Vec3 base, float speed, float maximum) {
    kn::Vec3 v = base * speed;
    float length = glm::length(v);
    if (length > maximum) v = flat(v) * maximum / length;
    return v;
}

}  // namespace

void KT_Controller::AddGo(kn::Object* headz) { headTrackContainer.emplace_back(headz); }

void KT_Controller::RemoveGo(kn::Object* headz) {
    auto first = std::find(headTrackContainer.begin(), headTrackContainer.end(), kn::Ref<kn::Object>(headz));
    if (first != headTrackContainer.end()) headTrackContainer.erase(first);
}

// ---------------------------------------------------------------- schedule

void KT_Controller::onStart() {
    // 1. The menu's demo fighter looks at the menu's head point only.
    if (isMainMenu) {
        headTrackContainer.clear();
        if (kn::Object* headMenu = engine().findWithTag("HEAD MENU")) headTrackContainer.emplace_back(headMenu);
    }
    // 2.
    SetupHeadTrack();
    // The root joint holds the pelvis's rotation at its creation, which is the spawn's facing.
    rootStartRotation = dependencies->player->rootPhysics->rotation();
}

void KT_Controller::SetupHeadTrack() {
    if (headTracker) headTrackInversedRot = kn::inverse(headTracker->transform().localRotation);
}

void KT_Controller::onUpdate() {
    Direction();
    // The jump key is down for one frame only, and a frame may run no physics step (at 60
    // frames a second one in six does): the press waits for the next step to take it.
    if (readIntent(*dependencies).jump) jumpPressed = true;
}

void KT_Controller::onPhysicsStep() {
    const KT_State& state = *dependencies->state;
    if (state.isAlive && state.active && !state.isKnockedOut) {
        Move();
        Rotate();
        Jump();
        Kneel();
    }
    if (state.isAlive && !state.isKnockedOut) HeadTracking();
    // A press lives until this step only: one taken while limp or in the air is not kept for
    // whenever the jump can next start.
    jumpPressed = false;
}

// ---------------------------------------------------------------- direction

void KT_Controller::Direction() {
    const Intent intent = readIntent(*dependencies);
    const float dt = engine().time().deltaTime();

    // 1, 2. The raw direction from the movement axes, flattened to a unit vector; an AI's
    //       moveDir is written by the AI itself.
    if (!intent.simpleAI) {
        const CameraView camera = readCamera(*dependencies);
        kn::Vec3 raw = camera.rotates ? camera.forward * intent.keys.y + camera.right * intent.keys.x
                                      : -camera.offset * (kn::kForward * intent.keys.y + kn::kRight * intent.keys.x);
        raw = flat(raw);
        float length = glm::length(raw);
        moveDir = length > 0.00001f ? raw / length : kn::Vec3(0);
    }

    // 3. No input: the smoothed direction fades, but only on the ground.
    if (kn::isZero(moveDir)) {
        if (dependencies->state->Grounded())
            moveDirAcceleration = kn::slerp(moveDirAcceleration, kn::Vec3(0), deccelerationSmoothness * dt);
        return;
    }
    // 4.
    moveDirAcceleration = kn::slerp(moveDirAcceleration, moveDir, accelerationSmoothness * dt);
    rotDir = moveDirAcceleration;
}

// ---------------------------------------------------------------- move

void KT_Controller::Move() {
    // 1.
    if (!enableMove || kicking) return;
    const Intent intent = readIntent(*dependencies);
    KT_Player& player = *dependencies->player;
    KT_Procedural* procedural = dependencies->procedural.get();

    // 2, 3.
    const kn::Vec3 base = velocityMode ? moveDirAcceleration : moveDir;
    const kn::Vec3 walk = cappedVelocity(base, moveVelocity, maximumVelocity);
    const kn::Vec3 run = cappedVelocity(base, runVelocity, maximumVelocity);

    // 4.
    const bool grounded = dependencies->state->Grounded();
    const bool hasDirection = !kn::isZero(moveDir);
    kn::Vec3 target;
    float stepDurationScale = 1, stepHeightScale = 1;
    if (!intent.run && grounded && hasDirection) {  // walking
        running = false;
        target = walk;
    } else if (!grounded && hasDirection) {  // air control, also with the run input held
        running = false;
        target = 1.2f * walk;
    } else if (intent.run && grounded && hasDirection) {  // running
        running = true;
        target = run;
        stepDurationScale = 0.4f;
        stepHeightScale = 3;
    } else {  // no direction: no force at all
        if (!intent.run) running = false;
        return;
    }

    // 5.
    kn::RigidBody& root = *player.rootPhysics;
    const kn::Vec3 v = root.velocity();
    if (velocityMode) {
        root.addForce({target.x - v.x, target.y, target.z - v.z}, kn::ForceMode::VelocityChange);
    } else {
        root.addForce({10 * target.x - v.x, 10 * target.y, 10 * target.z - v.z}, kn::ForceMode::Acceleration);
    }

    // 6. The gait's timing: quick, high steps while running.
    if (procedural) {
        procedural->stepDuration = stepDurationScale * procedural->stepDurationRecord;
        procedural->stepHeight = stepHeightScale * procedural->stepHeightRecord;
    }
}

// ---------------------------------------------------------------- rotate

void KT_Controller::Face(kn::Quat q) {
    rotation = q;
    // The joint measures from the pelvis's rotation at its creation: a fighter spawned facing
    // elsewhere than +z turns by q relative to that, so the start rotation is taken out first.
    kn::D6Joint& rootJoint = *dependencies->player->rootJoint;
    const kn::Quat turn = q * kn::inverse(rootStartRotation);
    rootJoint.targetRotation =
        kn::slerp(rootJoint.targetRotation, kn::inverse(turn), turnSmoothness * engine().time().physicsStep());
}

kn::Quat KT_Controller::trackerFacing() const {
    if (!headTracker) return kn::kIdentity;
    return kn::lookRotation(flat(headTracker->transform().forward()));
}

float KT_Controller::targetDistance() const {
    if (!trackObject) return 0;
    return glm::distance(dependencies->player->rootPhysics->position(), trackObject->transform().position());
}

void KT_Controller::Rotate() {
    if (!enableRotate) return;
    const Intent intent = readIntent(*dependencies);
    const CameraView camera = readCamera(*dependencies);
    const KT_State& state = *dependencies->state;
    const bool hasDirection = glm::length(moveDir) > 0;
    const bool anyShooting = shooting(*dependencies);
    const bool grabbing = false;  // neither hand holds anything until grabbing is built

    if (intent.simpleAI) {
        // 3. An AI turns to its target until it is close.
        if (headTracking && targetDistance() > 1.5f) Face(trackerFacing());
        return;
    }

    // 1. Player fighters.
    camDir = flat(camera.forward);
    if (hasDirection && camera.rotates && !anyShooting) {
        Face(kn::lookRotation(moveDir));
    } else if (anyShooting) {
        Face(kn::lookRotation(camDir));
    } else if (headTracking && camera.rotates && state.balanced && targetDistance() > 1.5f && !grabbing) {
        Face(trackerFacing());
    }

    // 2. With a fixed camera, after step 1.
    if (camera.rotates) return;
    if (intent.look) {
        // Pointer turning: the yaw of the root target grows with the pointer, no smoothing.
        kn::D6Joint& rootJoint = *dependencies->player->rootJoint;
        kn::Vec3 angles = kn::eulerAngles(rootJoint.targetRotation);
        angles.y += turnSmoothness * 1.1f * intent.mouse.x * engine().time().physicsStep();
        rootJoint.targetRotation = kn::E(angles);
    } else if (hasDirection) {
        Face(kn::lookRotation(moveDir));
    } else if (headTracking && !grabbing && state.balanced) {
        Face(trackerFacing());
    }
}

// ---------------------------------------------------------------- jump

void KT_Controller::Jump() {
    if (!enableJump) return;
    const Intent intent = readIntent(*dependencies);
    KT_Player& player = *dependencies->player;

    // 1. Take off, with one of the jump sounds at the head.
    const bool jumpInput = intent.jump || jumpPressed;
    if (dependencies->state->Grounded() && jumpInput && !jumping) {
        jumping = true;
        jumped = true;
        KT_Sound* sound = dependencies->sound.get();
        if (sound && sound->soundSource && !sound->jumpSounds.empty()) {
            sound->soundToPlay = randomClip(engine(), sound->jumpSounds);
            sound->soundPoint = player.headPhysics->position();
            sound->PlayAudio();
        }
    }

    // 2. The push, its upward speed capped.
    if (jumping) {
        jumpTimer += engine().time().physicsStep();
        kn::RigidBody& root = *player.rootPhysics;
        root.addForce(kn::kUp * jumpVelocity, kn::ForceMode::VelocityChange);
        kn::Vec3 v = root.velocity();
        if (v.y > maximumJumpVelocity) root.setVelocity({v.x, maximumJumpVelocity, v.z});
    }

    // 3.
    if (jumpTimer > jumpDuration) {
        jumping = false;
        jumpTimer = 0;
    }
}

// ---------------------------------------------------------------- kneel

void KT_Controller::Kneel() {
    if (!enableKneel) return;
    kneeling = readIntent(*dependencies).kneel;
    if (!kneeling) return;  // the gait eases the legs back
    KT_Player& player = *dependencies->player;
    pullJoint(*player.legLeftJoint, kn::E(100, 0, 0), 8);
    pullJoint(*player.legRightJoint, kn::E(100, 0, 0), 8);
    pullJoint(*player.footLeftJoint, kn::E(-130, 0, 0), 8);
    pullJoint(*player.footRightJoint, kn::E(-130, 0, 0), 8);
}

// ---------------------------------------------------------------- head tracking

void KT_Controller::HeadTracking() {
    if (!enableHeadTracking) return;
    KT_Player& player = *dependencies->player;
    const kn::Vec3 head = player.headPhysics->position();

    // 1.
    if (headTracker) headTracker->transform().setPosition(head);

    // 2. The nearest candidate; the earlier one wins a tie.
    if (!headTrackContainer.empty()) {
        float nearest = 0;
        kn::Ref<kn::Object> best;
        for (const kn::Ref<kn::Object>& candidate : headTrackContainer) {
            if (!candidate) continue;
            kn::Vec3 offset = candidate->transform().position() - head;
            float squared = glm::dot(offset, offset);
            if (!best || squared < nearest) {
                best = candidate;
                nearest = squared;
            }
        }
        if (best) trackObject = best;
        headTracking = trackObject && glm::distance(head, trackObject->transform().position()) < headTrackDistance &&
                       trackObject->activeInHierarchy();
    }

    // 3. Turn the tracker to the target and the head after it.
    if (headTracking && headTracker && trackObject) {
        headTracker->transform().lookAt(trackObject->transform().position());
        kn::D6Joint& headJoint = *player.headJoint;
        kn::Quat look = kn::inverse(headTracker->transform().localRotation) * headTrackInversedRot;
        headJoint.targetRotation =
            kn::slerp(headJoint.targetRotation, look, lookAtSpeed * 10 * engine().time().physicsStep());
    }

    // 4. Clean-up: the first candidate that is gone or inactive leaves the list, one per step.
    auto gone = std::find_if(headTrackContainer.begin(), headTrackContainer.end(),
                             [](const kn::Ref<kn::Object>& c) { return !c || !c->activeInHierarchy(); });
    if (gone != headTrackContainer.end()) headTrackContainer.erase(gone);
}
