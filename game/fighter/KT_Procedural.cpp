#include "game/fighter/KT_Procedural.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "game/fighter/BodyParts.h"
#include "game/fighter/ControllerFlags.h"
#include "game/fighter/InputSnapshot.h"
#include "game/fighter/JointTargets.h"
#include "game/fighter/KT_Dependencies.h"
#include "game/fighter/KT_Player.h"
#include "game/fighter/KT_State.h"
#include "game/weapons/KT_Weapons.h"

// What the balance and the gait read of the input source, the controller and the weapons. A
// component the fighter does not have reads as all false and zero: a fighter nobody steers.
struct ControlFlags {
    InputSnapshot input;
    kn::Vec3 moveDir{0};
    bool jumping = false;
    bool kneeling = false;
    bool kicking = false;
    bool punching = false;
    bool reaching = false;
    bool reachingLeft = false;
    bool reachingRight = false;
    bool running = false;
    bool headTracking = false;
    bool shootingLeft = false;
    bool shootingRight = false;
};

namespace {

ControlFlags readControlFlags(const KT_Dependencies& hub) {
    ControlFlags flags;
    flags.input = inputSnapshot(hub);
    if (const ControllerFlags* controller = hub.controller.get()) {
        flags.moveDir = controller->moveDir;
        flags.jumping = controller->jumping;
        flags.kneeling = controller->kneeling;
        flags.kicking = controller->kicking;
        flags.punching = controller->punching;
        flags.reaching = controller->reaching;
        flags.reachingLeft = controller->reachingLeft;
        flags.reachingRight = controller->reachingRight;
        flags.running = controller->running;
        flags.headTracking = controller->headTracking;
    }
    if (const KT_Weapons* weapons = hub.weapons.get()) {
        flags.shootingLeft = weapons->shootingLeft;
        flags.shootingRight = weapons->shootingRight;
    }
    return flags;
}

// While catching its balance the fighter steps quicker and higher: these times its records.
constexpr float kCatchStepDurationScale = 0.7f;
constexpr float kCatchStepHeightScale = 1.2f;

// A part is attached while its joint hangs from a body.
bool attached(const kn::Ref<kn::D6Joint>& joint) { return joint && joint->connectedBody; }

// The hands and feet, which hang from an upper arm or a thigh.
bool hangsFromLimb(const BodyPartEntry& part) {
    using enum BodyPart;
    return part.parent == armLeft || part.parent == armRight || part.parent == legLeft || part.parent == legRight;
}

float horizontalDistance(kn::Vec3 a, kn::Vec3 b) { return glm::length(kn::Vec2(a.x - b.x, a.z - b.z)); }

}  // namespace

// ---------------------------------------------------------------- schedule

void KT_Procedural::onStart() { Records(); }

void KT_Procedural::onUpdate() { CenterOfMass(); }

void KT_Procedural::onPhysicsStep() {
    const KT_State& state = *dependencies->state;
    if (!state.isAlive || state.isKnockedOut) return;
    // Nothing below changes what the controls say, so they are read once for the whole step.
    const ControlFlags flags = readControlFlags(*dependencies);
    StepPrediction(flags);
    Balance(flags);
    Walk(flags);
    Run(flags);
    Jumping(flags);
    InAir(flags);
    RestorePlayerPose(flags);
}

void KT_Procedural::Records() {
    const KT_Player& player = *dependencies->player;
    stepDurationRecord = stepDuration;
    stepHeightRecord = stepHeight;
    for (const BodyPartEntry& part : kBodyParts)
        if (part.restTarget) this->*part.restTarget = (player.*part.joint)->targetRotation;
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

    // The root always counts.
    float mass = player.rootPhysics->mass;
    kn::Vec3 weighted = player.rootPhysics->position() * mass;

    // Every other part still on the body; a hand or a foot only with the limb it hangs from.
    for (const BodyPartEntry& part : kBodyParts) {
        if (!part.parent) continue;
        if (!attached(player.*part.joint)) continue;
        if (hangsFromLimb(part) && !attached(player.*entryOf(*part.parent).joint)) continue;
        const kn::RigidBody& body = *(player.*part.physics);
        mass += body.mass;
        weighted += body.position() * body.mass;
    }

    // Without both legs whole, tracking stops for good and the marker stays where it was.
    if (!attached(player.legLeftJoint) || !attached(player.footLeftJoint) || !attached(player.legRightJoint) ||
        !attached(player.footRightJoint)) {
        enableStepPrediction = false;
        return;
    }

    // The mass-weighted mean of the parts, and the marker moved there.
    centerOfMassPoint = weighted / mass;
    if (centerMassPoint) centerMassPoint->transform().setPosition(centerOfMassPoint);
}

// ---------------------------------------------------------------- step prediction

void KT_Procedural::StepPrediction(const ControlFlags& flags) {
    // Neither walking nor off balance: no step in progress.
    if (!walk && !offBalance) {
        StepLeft = StepRight = false;
        stepLeftTimer = stepRightTimer = 0;
    }

    // Step while moving, or to catch a lean while standing still.
    bool noInput = kn::isZero(flags.input.key_Inputs);
    walk = !noInput || (enableStepPrediction && offBalance && noInput && leanDistance() >= offBalanceLeanDistance);

    // An AI walks whenever it has a direction to go in.
    if (flags.input.simpleAI && !kn::isZero(flags.moveDir)) walk = true;
}

// ---------------------------------------------------------------- balance

void KT_Procedural::Balance(const ControlFlags& flags) {
    KT_Player& player = *dependencies->player;

    // The check point between root and head.
    kn::Vec3 root = player.rootPhysics->position();
    kn::Vec3 head = player.headPhysics->position();
    centerCheckPoint->transform().setPosition(root - (root - head) * 0.5f);

    // Moving, airborne or jumping: no balance to keep.
    if (!kn::isZero(flags.moveDir) || !dependencies->state->Grounded() || flags.jumping) {
        offBalance = false;
        return;
    }

    const float zM = centerMassPoint->transform().localPosition.z;
    const float zC = centerCheckPoint->transform().localPosition.z;

    // Quicker, higher catching steps while off balance.
    if (offBalance && !flags.input.keyRun_Input && zM != zC) {
        stepDuration = stepDurationRecord * kCatchStepDurationScale;
        stepHeight = stepHeightRecord * kCatchStepHeightScale;
    }

    // Running, reaching, kneeling or punching: the lean is left alone.
    if (flags.input.keyRun_Input || flags.reaching || flags.kneeling || flags.punching) return;

    // The lean: the horizontal distance from the mass point to the check point.
    const float d = leanDistance();

    if (d >= offBalanceLeanDistance && d <= pushUpLeanDistance) {
        // Moderate lean: bend against it.
        if (zM > zC) {
            pullJoint(player.bodyLowerJoint, kn::E(-60, 0, 0), 3);
            pullJoint(player.bodyUpperJoint, kn::E(-30, 0, 0), 3);
            pullJoint(player.headJoint, kn::E(-50, 0, 0), 5);
        } else if (zM < zC) {
            pullJoint(player.bodyLowerJoint, kn::E(60, 0, 0), 3);
            pullJoint(player.bodyUpperJoint, kn::E(30, 0, 0), 3);
            pullJoint(player.headJoint, kn::E(50, 0, 0), 5);
        }
    } else if (d < pushUpLeanDistance) {
        // Small lean: balance is back.
        if (offBalance && !flags.running) {
            stepDuration = stepDurationRecord;
            stepHeight = stepHeightRecord;
            offBalance = false;
        }
    } else if (d > pushUpLeanDistance) {
        // Strong lean: off balance, and a catching pose.
        offBalance = true;
        const bool leftArmFree = !flags.reaching && !flags.shootingLeft;
        const bool rightArmFree = !flags.reaching && !flags.shootingRight;
        struct Pull {
            const kn::Ref<kn::D6Joint>& joint;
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
                {player.bodyLowerJoint, kn::E(-30, 0, 0), 12, true},
                {player.bodyUpperJoint, kn::E(-30, 0, 0), 8, true},
                {player.headJoint, kn::E(-50, 0, 0), 8, true},
                {player.armLeftJoint, kn::inverse(kn::E(90, 15, 5)), 15, leftArmFree},
                {player.handLeftJoint, kn::E(15, 0, 0), 10, leftArmFree},
                {player.armRightJoint, kn::inverse(kn::E(90, -15, -5)), 15, rightArmFree},
                {player.handRightJoint, kn::E(15, 0, 0), 10, rightArmFree},
            });
        } else if (zM < zC && !flags.punching) {  // leaning back
            pullAll({
                {player.bodyLowerJoint, kn::E(-60, 0, 0), 12, true},
                {player.bodyUpperJoint, kn::E(-30, 0, 0), 8, true},
                {player.headJoint, kn::E(50, 0, 0), 8, true},
                {player.armLeftJoint, kn::inverse(kn::E(-90, 288, 0)), 15, leftArmFree},
                {player.handLeftJoint, kn::E(10, 0, 0), 10, leftArmFree},
                {player.armRightJoint, kn::inverse(kn::E(-90, 88, 0)), 15, rightArmFree},
                {player.handRightJoint, kn::E(10, 0, 0), 10, rightArmFree},
            });
        }
    }
}

// ---------------------------------------------------------------- gait: the step cycle

namespace {

// One leg of the step cycle, seen from that leg: its own flag and timer, the other leg's flag,
// and the sign of the sideways angle of its swing-back (negative on the right).
struct LegCycle {
    bool& stepping;
    float& timer;
    bool& otherStepping;
    kn::Ref<kn::D6Joint> thigh, foot, otherThigh;
    kn::Quat thighRest;
    kn::Quat footRest;
    float side;
};

// Step 3 of Walk for one leg (step 4 is the same for the other): while its step lasts the leg
// is lifted by nudging the x component of its targets, the other thigh pressed back a little;
// a finished step hands over to the other leg; a leg not stepping swings back under the body.
void stepLeg(LegCycle leg, bool walk, bool runInput, float stepDuration, float stepHeight, float h) {
    if (leg.stepping) {
        leg.timer += h;
        if (walk) {
            if (leg.thigh) leg.thigh->targetRotation.x += stepHeight * 0.09f;
            if (leg.foot) leg.foot->targetRotation.x += (stepHeight * 0.06f) * 2;
            if (leg.otherThigh) leg.otherThigh->targetRotation.x += (stepHeight * -0.12f) * 0.5f;
        }
        if (leg.timer > stepDuration) {
            leg.timer = 0;
            leg.stepping = false;
            if (walk) leg.otherStepping = true;
        }
    } else if (walk) {
        const kn::Quat thighBack = kn::E(-20, 0, 10 * leg.side);
        const kn::Quat footBack = kn::E(0, 0, 10 * leg.side);
        if (runInput) {
            pullJoint(leg.thigh, thighBack, 8);
            pullJoint(leg.foot, footBack, 18);
        } else {
            pullJoint(leg.thigh, normalise(leg.thighRest) * thighBack, 8);
            pullJoint(leg.foot, normalise(leg.footRest) * footBack, 18);
        }
    }
}

}  // namespace

void KT_Procedural::Walk(const ControlFlags& flags) {
    KT_Player& player = *dependencies->player;

    // Only on the ground, and not while jumping or kicking.
    if (!dependencies->state->Grounded()) return;
    if (flags.jumping || flags.kicking) return;

    // The leg behind starts; with the feet level no new step starts.
    if (walk) {
        const float zRight = player.footRightPhysics->object().transform().localPosition.z;
        const float zLeft = player.footLeftPhysics->object().transform().localPosition.z;
        if (zRight < zLeft && !StepLeft) StepRight = true;
        if (zRight > zLeft && !StepRight) StepLeft = true;
    }

    // The right leg's step, then the left's.
    const float h = engine().time().physicsStep();
    stepLeg({StepRight, stepRightTimer, StepLeft, player.legRightJoint, player.footRightJoint, player.legLeftJoint,
             legRightTarget, footRightTarget, -1},
            walk, flags.input.keyRun_Input, stepDuration, stepHeight, h);
    stepLeg({StepLeft, stepLeftTimer, StepRight, player.legLeftJoint, player.footLeftJoint, player.legRightJoint,
             legLeftTarget, footLeftTarget, +1},
            walk, flags.input.keyRun_Input, stepDuration, stepHeight, h);
}

// ---------------------------------------------------------------- gait: running

void KT_Procedural::Run(const ControlFlags& flags) {
    if (!walk) return;
    KT_Player& player = *dependencies->player;

    if (flags.input.keyRun_Input) {
        // Leaning into the run, the arms stiff and swung back.
        stoppedRunning = false;
        pullJoint(player.bodyLowerJoint, kn::E(-30, 0, 0), 15);
        pullJoint(player.bodyUpperJoint, kn::E(-60, 0, 0), 8);
        pullJoint(player.headJoint, kn::E(-15, 0, 0), 8);
        auto runningArm = [&](kn::Ref<kn::D6Joint>& arm, kn::Ref<kn::D6Joint>& hand, bool sideShooting) {
            if (flags.reaching || flags.punching || sideShooting) return;
            if (attached(arm) && attached(hand)) {
                arm->slerpDrive = player.armsPoseJointDrive;
                hand->slerpDrive = player.armsPoseJointDrive;
            }
            pullJoint(arm, kn::E(-60, 0, 0), 8);
            pullJoint(hand, kn::E(0, 0, 0), 5);
        };
        runningArm(player.armLeftJoint, player.handLeftJoint, flags.shootingLeft);
        runningArm(player.armRightJoint, player.handRightJoint, flags.shootingRight);
    } else if (!stoppedRunning) {
        // The arms get their own drives back.
        stoppedRunning = true;
        setDrive(player.armLeftJoint, player.armLeftJointDrive);
        setDrive(player.handLeftJoint, player.handLeftJointDrive);
        setDrive(player.armRightJoint, player.armRightJointDrive);
        setDrive(player.handRightJoint, player.handRightJointDrive);
    }
}

// ---------------------------------------------------------------- gait: jumping and flight

void KT_Procedural::Jumping(const ControlFlags& flags) {
    if (!flags.jumping) return;
    KT_Player& player = *dependencies->player;

    // Crouch into the push.
    pullJoint(player.bodyLowerJoint, kn::E(60, 0, 0), 18);
    pullJoint(player.bodyUpperJoint, kn::E(30, 0, 0), 10);
    // Arms swung back and bent.
    if (!flags.reaching && !flags.punching) {
        if (!flags.shootingLeft) {
            pullJoint(player.armLeftJoint, kn::E(-60, 0, 15), 10);
            pullJoint(player.handLeftJoint, kn::E(60, 0, 0), 8);
        }
        if (!flags.shootingRight) {
            pullJoint(player.armRightJoint, kn::E(-60, 0, -15), 10);
            pullJoint(player.handRightJoint, kn::E(60, 0, 0), 8);
        }
    }
    // Knees bent.
    if (!flags.kicking) {
        pullJoint(player.legLeftJoint, legLeftTarget * kn::E(-30, 0, 0), 20);
        pullJoint(player.footLeftJoint, kn::E(-120, 0, 0), 18);
        pullJoint(player.legRightJoint, legRightTarget * kn::E(-30, 0, 0), 20);
        pullJoint(player.footRightJoint, kn::E(-120, 0, 0), 18);
    }
}

void KT_Procedural::InAir(const ControlFlags& flags) {
    if (dependencies->state->Grounded() || flags.jumping) return;
    KT_Player& player = *dependencies->player;

    // Arms spread.
    if (!offBalance && !flags.reaching && !flags.punching) {
        if (!flags.shootingLeft) {
            pullJoint(player.armLeftJoint, kn::inverse(kn::E(0, -60, 0)), 8);
            pullJoint(player.handLeftJoint, kn::E(60, 0, 0), 5);
        }
        if (!flags.shootingRight) {
            pullJoint(player.armRightJoint, kn::inverse(kn::E(0, 60, 0)), 8);
            pullJoint(player.handRightJoint, kn::E(60, 0, 0), 5);
        }
    }

    const float rising = player.rootPhysics->velocity().y;
    if (rising > 0) {
        // Legs tucked on the way up.
        pullJoint(player.bodyLowerJoint, kn::E(-15, 0, 0), 8);
        pullJoint(player.bodyUpperJoint, kn::E(-15, 0, 0), 8);
        if (!flags.kicking) {
            pullJoint(player.legLeftJoint, kn::E(90, 30, 30), 15);
            pullJoint(player.footLeftJoint, kn::E(-80, -90, 90), 8);
            pullJoint(player.legRightJoint, kn::E(90, -30, -30), 15);
            pullJoint(player.footRightJoint, kn::E(-80, 90, -90), 8);
        }
    } else if (rising < 0) {
        // Legs reaching down for the landing.
        pullJoint(player.bodyLowerJoint, kn::E(-30, 0, 0), 8);
        pullJoint(player.bodyUpperJoint, kn::E(-30, 0, 0), 8);
        if (!flags.kicking) {
            pullJoint(player.legLeftJoint, normalise(legLeftTarget) * kn::E(90, 5, 0), 15);
            pullJoint(player.footLeftJoint, normalise(footLeftTarget) * kn::E(-90, 0, 0), 8);
            pullJoint(player.legRightJoint, normalise(legRightTarget) * kn::E(90, -5, 0), 15);
            pullJoint(player.footRightJoint, normalise(footRightTarget) * kn::E(-90, 0, 0), 8);
        }
    }
}

// ---------------------------------------------------------------- gait: back to rest

void KT_Procedural::RestorePlayerPose(const ControlFlags& flags) {
    KT_Player& player = *dependencies->player;
    KT_State& state = *dependencies->state;
    const float rate = restorePoseSpeed;
    // Every group needs the fighter on its feet, with a ground check of its own.
    auto free = [&](bool conditions) { return conditions && state.active && state.Grounded(); };

    if (free(!flags.running && !flags.jumping && !offBalance && !flags.reaching && !flags.punching)) {
        pullJoint(player.bodyLowerJoint, bodyLowerTarget, rate);
        pullJoint(player.bodyUpperJoint, bodyUpperTarget, rate);
    }
    if (free(!flags.headTracking && !offBalance && !flags.running)) pullJoint(player.headJoint, headTarget, rate);
    if (free(!flags.running && !flags.jumping && !offBalance && !flags.reachingLeft && !flags.punching &&
             !flags.shootingLeft)) {
        pullJoint(player.armLeftJoint, armLeftTarget, rate);
        pullJoint(player.handLeftJoint, handLeftTarget, rate);
    }
    if (free(!flags.running && !flags.jumping && !offBalance && !flags.reachingRight && !flags.punching &&
             !flags.shootingRight)) {
        pullJoint(player.armRightJoint, armRightTarget, rate);
        pullJoint(player.handRightJoint, handRightTarget, rate);
    }
    const bool legsFree = !state.isKnockedOut && !walk && !flags.kneeling && !flags.jumping && !flags.kicking;
    if (free(legsFree)) {
        pullJoint(player.legLeftJoint, legLeftTarget, legRestorePoseSpeed);
        pullJoint(player.footLeftJoint, footLeftTarget, legRestorePoseSpeed);
    }
    if (free(legsFree)) {
        pullJoint(player.legRightJoint, legRightTarget, legRestorePoseSpeed);
        pullJoint(player.footRightJoint, footRightTarget, legRestorePoseSpeed);
    }
}
