#include "game/fighter/KT_OutOfBounds.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "game/fighter/IntentFields.h"
#include "game/fighter/KT_Camera.h"
#include "game/fighter/KT_Dependencies.h"
#include "game/fighter/KT_Player.h"
#include "game/fighter/KT_State.h"

kn::RigidBody* KT_OutOfBounds::rootBody() const {
    const KT_Player* rig = dependencies && dependencies->player ? dependencies->player.get() : nullptr;
    return rig ? rig->rootPhysics.get() : nullptr;
}

// The parts all hang under the fighter's Player_Container, the root part's parent.
kn::Object* KT_OutOfBounds::container() const {
    kn::RigidBody* root = rootBody();
    return root ? root->object().parent() : nullptr;
}

bool KT_OutOfBounds::followsCamera() const {
    const KT_Camera* camera = dependencies ? dependencies->playerCamera.get() : nullptr;
    return instantCameraUpdate && cameraFollowsThisPlayer && camera && camera->followCamera;
}

void KT_OutOfBounds::onPhysicsStep() {
    if (releasing) ReleaseVelocities();
    const KT_State* state = dependencies ? dependencies->state.get() : nullptr;
    kn::RigidBody* root = rootBody();
    if (!state || !root || checkedTrigger) return;
    const bool fallenOut = root->position().y < outOfBoundsHeight;
    if (!fallenOut) return;
    if (state->isAlive) {
        // 1.3 The camera keeps its offset to the pelvis and its smoothing starts afresh.
        if (followsCamera()) {
            KT_Camera& camera = *dependencies->playerCamera;
            storedCameraOffset = camera.followCamera->transform().position() - root->position();
            camera.stabilizing = KT_Stabilizer{};
            camera.stabilizing.frequency = 0.001f;
            if (camera.stabilizer && camera.stabilizeTarget)
                camera.stabilizer->transform().setPosition(camera.stabilizeTarget->transform().position());
        }
        FreezeAndMove();  // 1.1, 1.2, 1.4
    } else if (dependencies->inputs && dependencies->inputs->simpleAI) {
        // 2. A dead opponent falls on for ever: switch it off.
        object().root().setActive(false);
    }
}

// The reset point, or as far above it as it takes to clear another body there. Two fighters
// that fall out together (an AI follows its target over the edge) would otherwise be put back
// one inside the other, and the contacts pushing them apart fling both away at hundreds of m/s.
kn::Vec3 KT_OutOfBounds::freePlaceAt(kn::Vec3 point) const {
    constexpr float kClearance = 1.2f;  // m around the pelvis: a fighter's reach
    constexpr int kTries = 4;
    kn::PhysicsWorld& world = kn::PhysicsWorld::of(engine());
    for (int i = 0; i < kTries; ++i) {
        bool occupied = false;
        for (kn::Collider* collider : world.overlapSphere(point, kClearance))
            if (kn::RigidBody* body = collider->attachedBody(); body && &body->object().root() != &object().root())
                occupied = true;
        if (!occupied) break;
        point.y += 2 * kClearance;
    }
    return point;
}

void KT_OutOfBounds::ResetPos() {
    if (!checkedTrigger) FreezeAndMove();
}

void KT_OutOfBounds::FreezeAndMove() {
    kn::Object* parts = container();
    kn::RigidBody* root = rootBody();
    if (!parts || !root || !resetPoint) return;
    // 1.1
    checkedTrigger = true;
    // 1.2 The last body's velocity is the one kept.
    playerPhysics.clear();
    for (kn::RigidBody* body : parts->getComponentsInChildren<kn::RigidBody>()) {
        storedVelocity = body->velocity();
        body->setKinematic(true);
        playerPhysics.emplace_back(body);
    }
    // 1.4 The whole body moves so that its pelvis lands on the reset point. (Moving the
    // container itself to the point would leave the pelvis as far from it as it had fallen
    // from the container, 20 m below the arena.)
    parts->transform().translate(freePlaceAt(resetPoint->transform().position()) - root->position());
    resetCompleted = true;
}

// The bodies become dynamic again at the next world step, and until then still carry the speed
// the physics gave them for the jump to the reset point (the whole fall in one step): their
// velocities are set once more at that step.
void KT_OutOfBounds::ReleaseVelocities() {
    for (const kn::Ref<kn::RigidBody>& body : playerPhysics) {
        if (!body) continue;
        body->setVelocity(maintainVelocity ? storedVelocity : kn::Vec3(0));
        body->setAngularVelocity(kn::Vec3(0));
    }
    releasing = false;
}

void KT_OutOfBounds::onLateUpdate() {
    if (!checkedTrigger || !resetCompleted) return;
    // 1. Let go, still or at the kept velocity.
    for (const kn::Ref<kn::RigidBody>& body : playerPhysics)
        if (body) body->setKinematic(false);
    ReleaseVelocities();
    releasing = true;
    // 2.
    if (followsCamera())
        dependencies->playerCamera->followCamera->transform().setPosition(resetPoint->transform().position() +
                                                                          storedCameraOffset);
    // 3.
    if (resetParticle && particlePoint)
        engine().spawn(resetParticle, particlePoint->transform().position(), kn::kIdentity, particleContainer.get());
    // 4.
    if (resetAudioSource) resetAudioSource->play();
    // 5.
    checkedTrigger = false;
    resetCompleted = false;
}
