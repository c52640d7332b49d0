#include "game/fighter/KT_Procedural.h"

#include "engine/core/Object.h"
#include "game/control/KT_Controller.h"
#include "game/control/KT_Inputs.h"
#include "game/fighter/JointTargets.h"
#include "game/fighter/KT_Dependencies.h"
#include "game/fighter/KT_Player.h"
#include "game/fighter/KT_State.h"
#include "game/weapons/KT_Weapons.h"

namespace {

// What the balance reads of the input source, the controller and the weapons. A component the
// fighter does not have reads as all false and zero: a fighter nobody steers.
struct ControlFlags {
    kn::Vec2 movementInput{0};  // key_Inputs
    bool runInput = false;
    bool simpleAI = false;
    kn::Vec3 moveDir{0};
    bool jumping = false;
    bool kneeling = false;
    bool punching = false;
    bool reaching = false;
    bool running = false;
    bool shootingLeft = false;
    bool shootingRight = false;
};

ControlFlags readControlFlags(const KT_Dependencies& hub) {
    ControlFlags flags;
    if (const KT_Inputs* inputs = hub.inputs.get()) {
        flags.movementInput = inputs->key_Inputs;
        flags.runInput = inputs->keyRun_Input;
        flags.simpleAI = inputs->simpleAI;
    }
    if (const KT_Controller* controller = hub.controller.get()) {
        flags.moveDir = controller->moveDir;
        flags.jumping = controller->jumping;
        flags.kneeling = controller->kneeling;
        flags.punching = controller->punching;
        flags.reaching = controller->reaching;
        flags.running = controller->running;
    }
    if (const KT_Weapons* weapons = hub.weapons.get()) {
        flags.shootingLeft = weapons->shootingLeft;
        flags.shootingRight = weapons->shootingRight;
    }
    return flags;
}

// A part is attached while its joint hangs from a body.
bool attached(const kn::Ref<kn::D6Joint>& joint) { return joint && joint->connectedBody; }

float horizontalDistance(kn::Vec3 a, kn::Vec3 b) { return glm::length(kn::Vec2(a.x - b.x, a.z - b.z)); }

}  // namespace

// ---------------------------------------------------------------- schedule

void KT_Procedural::onStart() { Records(); }

void KT_Procedural::onUpdate() { CenterOfMass(); }

void KT_Procedural::onPhysicsStep() {
    const KT_State& state = *dependencies->state;
    if (!state.isAlive || state.isKnockedOut) return;
    StepPrediction();
    Balance();
}

void KT_Procedural::Records() {
    const KT_Player& player = *dependencies->player;
    stepDurationRecord = stepDuration;
    stepHeightRecord = stepHeight;
    headTarget = player.headJoint->targetRotation;
    bodyLowerTarget = player.bodyLowerJoint->targetRotation;
    bodyUpperTarget = player.bodyUpperJoint->targetRotation;
    armLeftTarget = player.armLeftJoint->targetRotation;
    handLeftTarget = player.handLeftJoint->targetRotation;
    armRightTarget = player.armRightJoint->targetRotation;
    handRightTarget = player.handRightJoint->targetRotation;
    legLeftTarget = player.legLeftJoint->targetRotation;
    footLeftTarget = player.footLeftJoint->targetRotation;
    legRightTarget = player.legRightJoint->targetRotation;
    footRightTarget = player.footRightJoint->targetRotation;
    bendTargetRotation = player.bodyUpperJoint->targetRotation;
}

float KT_Procedural::leanDistance() const {
    if (!centerMassPoint || !centerCheckPoint) return 0;
    return horizontalDistance(centerMassPoint->transform().position(), centerCheckPoint->transform().position());
}

// ---------------------------------------------------------------- centre of mass

void KT_Procedural::CenterOfMass() {
    if (!enableStepPrediction) return;
    KT_Player& player = *dependencies->player;

    // 1. The root always counts.
    float mass = player.rootPhysics->mass;
    kn::Vec3 weighted = player.rootPhysics->position() * mass;
    auto add = [&](const kn::Ref<kn::RigidBody>& body) {
        mass += body->mass;
        weighted += body->position() * body->mass;
    };

    // 2. Every part still on the body; a hand or foot only with its upper limb.
    if (attached(player.bodyLowerJoint)) add(player.bodyLowerPhysics);
    if (attached(player.bodyUpperJoint)) add(player.bodyUpperPhysics);
    if (attached(player.headJoint)) add(player.headPhysics);
    if (attached(player.armLeftJoint)) add(player.armLeftPhysics);
    if (attached(player.armRightJoint)) add(player.armRightPhysics);
    if (attached(player.handLeftJoint) && attached(player.armLeftJoint)) add(player.handLeftPhysics);
    if (attached(player.handRightJoint) && attached(player.armRightJoint)) add(player.handRightPhysics);
    if (attached(player.legLeftJoint)) add(player.legLeftPhysics);
    if (attached(player.legRightJoint)) add(player.legRightPhysics);
    if (attached(player.footLeftJoint) && attached(player.legLeftJoint)) add(player.footLeftPhysics);
    if (attached(player.footRightJoint) && attached(player.legRightJoint)) add(player.footRightPhysics);

    // 3. Without both legs whole, tracking stops for good and the marker stays where it was.
    if (!attached(player.legLeftJoint) || !attached(player.footLeftJoint) || !attached(player.legRightJoint) ||
        !attached(player.footRightJoint)) {
        enableStepPrediction = false;
        return;
    }

    // 4.
    centerOfMassPoint = weighted / mass;
    if (centerMassPoint) centerMassPoint->transform().setPosition(centerOfMassPoint);
}

// ---------------------------------------------------------------- step prediction

void KT_Procedural::StepPrediction() {
    const ControlFlags flags = readControlFlags(*dependencies);

    // 1. Neither walking nor off balance: no step in progress.
    if (!walk && !offBalance) {
        StepLeft = StepRight = false;
        stepLeftTimer = stepRightTimer = 0;
    }

    // 2. Step while moving, or to catch a lean while standing still.
    bool noInput = kn::isZero(flags.movementInput);
    walk = !noInput || (enableStepPrediction && offBalance && noInput && leanDistance() >= offBalanceLeanDistance);

    // 3.
    if (flags.simpleAI && !kn::isZero(flags.moveDir)) walk = true;
}

// ---------------------------------------------------------------- balance

void KT_Procedural::Balance() {
    KT_Player& player = *dependencies->player;
    const ControlFlags flags = readControlFlags(*dependencies);

    // 1. The check point between root and head.
    kn::Vec3 root = player.rootPhysics->position();
    kn::Vec3 head = player.headPhysics->position();
    centerCheckPoint->transform().setPosition(root - (root - head) * 0.5f);

    // 2. Moving, airborne or jumping: no balance to keep.
    if (!kn::isZero(flags.moveDir) || !dependencies->state->Grounded() || flags.jumping) {
        offBalance = false;
        return;
    }

    const float zM = centerMassPoint->transform().localPosition.z;
    const float zC = centerCheckPoint->transform().localPosition.z;

    // 3. Quicker, higher catching steps while off balance.
    if (offBalance && !flags.runInput && zM != zC) {
        stepDuration = stepDurationRecord * 0.7f;
        stepHeight = stepHeightRecord * 1.2f;
    }

    // 4.
    if (flags.runInput || flags.reaching || flags.kneeling || flags.punching) return;

    // 5.
    const float d = leanDistance();

    if (d >= offBalanceLeanDistance && d <= pushUpLeanDistance) {
        // 6. Moderate lean: bend against it.
        if (zM > zC) {
            pullJoint(*player.bodyLowerJoint, kn::E(-60, 0, 0), 3);
            pullJoint(*player.bodyUpperJoint, kn::E(-30, 0, 0), 3);
            pullJoint(*player.headJoint, kn::E(-50, 0, 0), 5);
        } else if (zM < zC) {
            pullJoint(*player.bodyLowerJoint, kn::E(60, 0, 0), 3);
            pullJoint(*player.bodyUpperJoint, kn::E(30, 0, 0), 3);
            pullJoint(*player.headJoint, kn::E(50, 0, 0), 5);
        }
    } else if (d < pushUpLeanDistance) {
        // 7. Small lean: balance is back.
        if (offBalance && !flags.running) {
            stepDuration = stepDurationRecord;
            stepHeight = stepHeightRecord;
            offBalance = false;
        }
    } else if (d > pushUpLeanDistance) {
        // 8. Strong lean: off balance, and a catching pose.
        offBalance = true;
        const bool leftArmFree = !flags.reaching && !flags.shootingLeft;
        const bool rightArmFree = !flags.reaching && !flags.shootingRight;
        struct Pull {
            kn::D6Joint& joint;
            kn::Quat to;
            float rate;
            bool applies;
        };
        auto pullAll = [](std::initializer_list<Pull> pulls) {
            for (const Pull& p : pulls)
                if (p.applies) pullJoint(p.joint, p.to, p.rate);
        };
        if (zM > zC - 0.25f && !flags.punching) {  // leaning forward
            pullAll({
                {*player.bodyLowerJoint, kn::E(-30, 0, 0), 12, true},
                {*player.bodyUpperJoint, kn::E(-30, 0, 0), 8, true},
                {*player.headJoint, kn::E(-50, 0, 0), 8, true},
                {*player.armLeftJoint, kn::inverse(kn::E(90, 15, 5)), 15, leftArmFree},
                {*player.handLeftJoint, kn::E(15, 0, 0), 10, leftArmFree},
                {*player.armRightJoint, kn::inverse(kn::E(90, -15, -5)), 15, rightArmFree},
                {*player.handRightJoint, kn::E(15, 0, 0), 10, rightArmFree},
            });
        } else if (zM < zC && !flags.punching) {  // leaning back
            pullAll({
                {*player.bodyLowerJoint, kn::E(-60, 0, 0), 12, true},
                {*player.bodyUpperJoint, kn::E(-30, 0, 0), 8, true},
                {*player.headJoint, kn::E(50, 0, 0), 8, true},
                {*player.armLeftJoint, kn::inverse(kn::E(-90, 288, 0)), 15, leftArmFree},
                {*player.handLeftJoint, kn::E(10, 0, 0), 10, leftArmFree},
                {*player.armRightJoint, kn::inverse(kn::E(-90, 88, 0)), 15, rightArmFree},
                {*player.handRightJoint, kn::E(10, 0, 0), 10, rightArmFree},
            });
        }
    }
}
