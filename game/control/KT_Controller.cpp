#include "game/control/KT_Controller.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "game/control/KT_Sound.h"
#include "game/fighter/InputSnapshot.h"
#include "game/fighter/JointTargets.h"
#include "game/fighter/KT_Camera.h"
#include "game/fighter/KT_Dependencies.h"
#include "game/fighter/KT_Player.h"
#include "game/fighter/KT_Procedural.h"
#include "game/fighter/KT_State.h"
#include "game/weapons/KT_Weapons.h"

#include <algorithm>

namespace {

// What the controller reads of the camera and the weapons. A component the fighter does not have
// reads as its defaults: a fixed camera at the default offset, no weapon firing.
struct CameraView {
    bool rotates = false;  // cameraRotation
    float offset = KT_Camera::kDefaultOffset;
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

// Air control: the walking target, a little faster, whether or not the run key is held.
constexpr float kAirControlScale = 1.2f;
// The gait while running: steps 0.4 times as long and 3 times as high as their records.
constexpr float kRunStepDurationScale = 0.4f;
constexpr float kRunStepHeightScale = 3;
// Acceleration mode: 1/s² per m/s of target velocity, against the body's own velocity.
constexpr float kAccelerationGain = 10;
// Pointer turning: degrees of yaw per pixel of pointer movement and per unit of turnSmoothness,
// over a second.
constexpr float kPointerTurnGain = 1.1f;
// lookAtSpeed is a slerp factor per tenth of a second.
constexpr float kLookAtRateScale = 10;
// Shorter raw directions than this count as none.
constexpr float kLeastDirection = 0.00001f;

kn::Vec3 flat(kn::Vec3 v) { return {v.x, 0, v.z}; }

// The walking or running target: base × speed, its length capped at maximum.
kn::Vec3 cappedVelocity(kn::Vec3 base, float speed, float maximum) {
    kn::Vec3 v = base * speed;
    float length = glm::length(v);
    if (length > maximum) v = flat(v) * maximum / length;
    return v;
}

}  // namespace

// ---------------------------------------------------------------- schedule

void KT_Controller::onStart() {
    // The menu's demo fighter looks at the menu's head point only.
    if (isMainMenu) {
        headTrackContainer.clear();
        if (kn::Object* headMenu = engine().findWithTag("HEAD MENU")) headTrackContainer.emplace_back(headMenu);
    }
    // Remember the head tracker's starting turn.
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
    if (inputSnapshot(*dependencies).keyJump_Input) jumpPressed = true;
}

void KT_Controller::onPhysicsStep() {
    const KT_State& state = *dependencies->state;
    if (state.isAlive && state.active && !state.isKnockedOut) {
        Move();
        Rotate();
        Jump();
        Kneel();
    }
    if (state.isAlive && !state.isKnockedOut) {
        HeadTracking();
        Reach();
        Punch();
        Kick();
    }
    Grab();
    striking = kicking || punching || strikesThrown > 0;
    holding = grabbingLeft || grabbingRight;
    // A press lives until this step only: one taken while limp or in the air is not kept for
    // whenever the jump can next start.
    jumpPressed = false;
}

// ---------------------------------------------------------------- direction

void KT_Controller::Direction() {
    const InputSnapshot& intent = inputSnapshot(*dependencies);
    const float dt = engine().time().deltaTime();

    // The raw direction from the movement axes, flattened to a unit vector; an AI's
    //       moveDir is written by the AI itself.
    if (!intent.simpleAI) {
        const CameraView camera = readCamera(*dependencies);
        kn::Vec3 raw = camera.rotates ? camera.forward * intent.key_Inputs.y + camera.right * intent.key_Inputs.x
                                      : -camera.offset * (kn::kForward * intent.key_Inputs.y + kn::kRight * intent.key_Inputs.x);
        raw = flat(raw);
        float length = glm::length(raw);
        moveDir = length > kLeastDirection ? raw / length : kn::Vec3(0);
    }

    // No input: the smoothed direction fades, but only on the ground. Once it has faded to
    // nothing there is nothing to fade, and no ground check to make: a frame handler's check
    // cannot share the step's (the world has moved since), and a crowd standing still spent a
    // sixth of its components' time on it.
    if (kn::isZero(moveDir)) {
        if (moveDirAcceleration != kn::Vec3(0) && dependencies->state->Grounded())
            moveDirAcceleration = kn::slerp(moveDirAcceleration, kn::Vec3(0), deccelerationSmoothness * dt);
        return;
    }
    // Input: the smoothed direction follows it.
    moveDirAcceleration = kn::slerp(moveDirAcceleration, moveDir, accelerationSmoothness * dt);
    rotDir = moveDirAcceleration;
}

// ---------------------------------------------------------------- move

void KT_Controller::Move() {
    // Nothing to do with moving switched off or while a kick is charged.
    if (!enableMove || kicking) return;
    const InputSnapshot& intent = inputSnapshot(*dependencies);
    KT_Player& player = *dependencies->player;
    KT_Procedural* procedural = dependencies->procedural.get();

    // The walking and running target velocities, capped.
    const kn::Vec3 base = velocityMode ? moveDirAcceleration : moveDir;
    const kn::Vec3 walk = cappedVelocity(base, moveVelocity, maximumVelocity);
    const kn::Vec3 run = cappedVelocity(base, runVelocity, maximumVelocity);

    // Walking, air control or running, by the ground and the run input.
    const bool grounded = dependencies->state->Grounded();
    const bool hasDirection = !kn::isZero(moveDir);
    kn::Vec3 target;
    float stepDurationScale = 1, stepHeightScale = 1;
    if (!intent.keyRun_Input && grounded && hasDirection) {  // walking
        running = false;
        target = walk;
    } else if (!grounded && hasDirection) {  // air control, also with the run input held
        running = false;
        target = kAirControlScale * walk;
    } else if (intent.keyRun_Input && grounded && hasDirection) {  // running
        running = true;
        target = run;
        stepDurationScale = kRunStepDurationScale;
        stepHeightScale = kRunStepHeightScale;
    } else {  // no direction: no force at all
        if (!intent.keyRun_Input) running = false;
        return;
    }

    // Drive the root towards the target velocity: at once, or by an acceleration that closes the gap.
    kn::RigidBody& root = *player.rootPhysics;
    const kn::Vec3 v = root.velocity();
    if (velocityMode) {
        root.addForce({target.x - v.x, target.y, target.z - v.z}, kn::ForceMode::VelocityChange);
    } else {
        root.addForce({kAccelerationGain * target.x - v.x, kAccelerationGain * target.y, kAccelerationGain * target.z - v.z},
                      kn::ForceMode::Acceleration);
    }

    // The gait's timing: quick, high steps while running.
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
    const kn::Quat turn = q * kn::inverse(rootStartRotation);
    pullJoint(dependencies->player->rootJoint, kn::inverse(turn), turnSmoothness);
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
    const InputSnapshot& intent = inputSnapshot(*dependencies);
    const CameraView camera = readCamera(*dependencies);
    const KT_State& state = *dependencies->state;
    const bool hasDirection = glm::length(moveDir) > 0;
    const bool anyShooting = shooting(*dependencies);
    const bool holding = grabbingLeft || grabbingRight;

    if (intent.simpleAI) {
        // An AI turns to its target until it is close.
        if (headTracking && targetDistance() > turnToTargetDistance) Face(trackerFacing());
        return;
    }

    // Player fighters.
    camDir = flat(camera.forward);
    if (hasDirection && camera.rotates && !anyShooting) {
        Face(kn::lookRotation(moveDir));
    } else if (anyShooting) {
        Face(kn::lookRotation(camDir));
    } else if (headTracking && camera.rotates && state.balanced && targetDistance() > turnToTargetDistance && !holding) {
        Face(trackerFacing());
    }

    // With a fixed camera, after step 1.
    if (camera.rotates) return;
    if (intent.keyLook_Input) {
        // Pointer turning: the yaw of the root target grows with the pointer, no smoothing.
        if (kn::D6Joint* rootJoint = dependencies->player->rootJoint.get()) {
            kn::Vec3 angles = kn::eulerAngles(rootJoint->targetRotation);
            angles.y += turnSmoothness * kPointerTurnGain * intent.mouse_Inputs.x * engine().time().physicsStep();
            rootJoint->targetRotation = kn::E(angles);
        }
    } else if (hasDirection) {
        Face(kn::lookRotation(moveDir));
    } else if (headTracking && !holding && state.balanced) {
        Face(trackerFacing());
    }
}

// ---------------------------------------------------------------- jump

void KT_Controller::Jump() {
    if (!enableJump) return;
    const InputSnapshot& intent = inputSnapshot(*dependencies);
    KT_Player& player = *dependencies->player;

    // Take off, with one of the jump sounds at the head.
    const bool jumpInput = intent.keyJump_Input || jumpPressed;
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

    // The push, its upward speed capped.
    if (jumping) {
        jumpTimer += engine().time().physicsStep();
        kn::RigidBody& root = *player.rootPhysics;
        root.addForce(kn::kUp * jumpVelocity, kn::ForceMode::VelocityChange);
        kn::Vec3 v = root.velocity();
        if (v.y > maximumJumpVelocity) root.setVelocity({v.x, maximumJumpVelocity, v.z});
    }

    // The push ends after jumpDuration.
    if (jumpTimer > jumpDuration) {
        jumping = false;
        jumpTimer = 0;
    }
}

// ---------------------------------------------------------------- kneel

void KT_Controller::Kneel() {
    if (!enableKneel) return;
    kneeling = inputSnapshot(*dependencies).keyKneel_Input;
    if (!kneeling) return;  // the gait eases the legs back
    KT_Player& player = *dependencies->player;
    pullJoint(player.legLeftJoint, kn::E(100, 0, 0), 8);
    pullJoint(player.legRightJoint, kn::E(100, 0, 0), 8);
    pullJoint(player.footLeftJoint, kn::E(-130, 0, 0), 8);
    pullJoint(player.footRightJoint, kn::E(-130, 0, 0), 8);
}

// ---------------------------------------------------------------- head tracking

void KT_Controller::HeadTracking() {
    if (!enableHeadTracking) return;
    KT_Player& player = *dependencies->player;
    const kn::Vec3 head = player.headPhysics->position();

    // The tracker sits on the head.
    if (headTracker) headTracker->transform().setPosition(head);

    // The nearest candidate; the earlier one wins a tie.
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

    // Turn the tracker to the target and the head after it.
    if (headTracking && headTracker && trackObject) {
        headTracker->transform().lookAt(trackObject->transform().position());
        kn::Quat look = kn::inverse(headTracker->transform().localRotation) * headTrackInversedRot;
        pullJoint(player.headJoint, look, lookAtSpeed * kLookAtRateScale);
    }

    // Clean-up: the first candidate that is gone or inactive leaves the list, one per step.
    auto gone = std::find_if(headTrackContainer.begin(), headTrackContainer.end(),
                             [](const kn::Ref<kn::Object>& c) { return !c || !c->activeInHierarchy(); });
    if (gone != headTrackContainer.end()) headTrackContainer.erase(gone);
}
