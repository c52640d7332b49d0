#pragma once
// The Bullet constraint behind D6 and fixed joints. Per step it makes these rows, in the
// joint frames of the two bodies (A: the joint's body, B: the connected body or the world):
//
//   linear    locked axes: one row each, n·(pA − pB) → 0 (like the point-to-point rows);
//             limited axes together: one one-sided row along their offset, |d| ≤ linearLimit.
//   angular   q_rel = qB⁻¹·qA split as swing·twist: twist θ about joint x, swing s = (sy, sz)
//             its rotation vector; a locked axis holds its angle at 0, a limited one within
//             its limits (one-sided rows, speculative so that a fast part stops at the limit).
//   drive     three soft rows on the joint's B axes (one per axis that is not locked):
//               C = rotvec(q_rel · q_t⁻¹), taken the short way (w ≥ 0), q_t = Inverse(target)
//             A spring k and damper c, implicit over the step h, make each row soft:
//               γ = 1 / (h (c + h k))          softness
//               b = k / (c + h k) · C          velocity bias
//             and the impulse  λ = −(J·v + b + γ λ_sum) / (K + γ),  stable for any k.
//             Bullet's own row form (cfm relative to K) over-relaxes, so DriveSolver rewrites
//             these rows exactly; this class records γ per row for it.
//
// The hard rows (linear, angular) hold velocities only: their position error is corrected
// apart, on the solver's push velocities, which move the bodies without leaving them any
// speed (as Bullet's split impulse does for contacts). So a row can start from last step's
// impulse without the correction of old errors ringing through a chain.
#include "engine/physics/JointDrive.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <array>

namespace kn::physics {

// The joint's configuration as the constraint reads it, copied from the component each step.
struct JointSettings {
    std::array<Motion, 3> linear{Motion::Locked, Motion::Locked, Motion::Locked};
    std::array<Motion, 3> angular{Motion::Locked, Motion::Locked, Motion::Locked};
    float lowTwist = 0, highTwist = 0;  // rad
    float swingY = 0, swingZ = 0;       // rad
    float linearLimit = 0;              // m
    JointDrive drive;
    btQuaternion target = btQuaternion::getIdentity();
    friend bool operator==(const JointSettings&, const JointSettings&) = default;
};

class JointConstraint : public btTypedConstraint {
public:
    static constexpr int kUserType = 0x4b6e4a74;  // tells our rows apart in the solver
    static constexpr int kMaxRows = 10;

    explicit JointConstraint(btRigidBody& a);  // to the world
    JointConstraint(btRigidBody& a, btRigidBody& b);

    // The joint frames in each body's centre-of-mass frame (B: in the world when joined to it).
    btTransform frameInA = btTransform::getIdentity();
    btTransform frameInB = btTransform::getIdentity();
    JointSettings settings;

    void getInfo1(btConstraintInfo1* info) override;
    void getInfo2(btConstraintInfo2* info) override;
    void setParam(int, btScalar, int) override {}
    btScalar getParam(int, int) const override { return 0; }

    // For DriveSolver: the softness γ of each row this step (0 for hard rows); the impulse to
    // start each row from (what the same row applied last step, within its bounds); and the
    // impulse each row applied, recorded after the solve.
    int rowCount() const { return step_.count; }
    btScalar softness(int row) const { return step_.rows[row].softness; }
    btScalar warmStart(int row) const;
    void setRowImpulse(int row, btScalar impulse);
    // The pseudo-velocity (m/s or rad/s) a hard row's push pass aims at to close its error.
    btScalar pushTarget(int row) const { return step_.rows[row].push; }

    // The force (N) and torque (N·m) the joint put on body A over a step of length h.
    btVector3 force(btScalar h) const;
    btVector3 torque(btScalar h) const;
    // m: how far the anchors stand apart now along the axes the joint holds (a locked axis, or
    // the limited ones together past their limit).
    btScalar anchorGap() const;
    // World frames of the joint on each side, as the bodies stand now.
    btTransform worldFrameA() const;
    btTransform worldFrameB() const;

    // A row that holds a position exactly (a locked axis, the anchor's locked axes, a limit
    // closed to one angle), as the bodies stand now: its Jacobian on each body (linear, then
    // angular; B's unused when joined to the world) and its error (m or rad), which
    // J·(Δx, Δθ) changes to first order.
    struct HeldRow {
        btVector3 linearA, angularA, linearB, angularB;
        btScalar error;
    };
    // Fills out (room for kMaxRows) and returns how many; leaves this step's rows alone.
    int heldRows(HeldRow* out) const;

private:
    enum class RowKind { Linear, Angular, Drive };
    // A row's place from step to step: locked linear axes 0-2, the linear limit 3, angular
    // axes 4-6, drive axes 7-9.
    static constexpr int kSlots = 10;
    // Made by RowSet::add, which zeroes what it is not given; a set's rows past its count are
    // left unset, so that choosing the rows costs nothing for the places not used.
    struct Row {
        RowKind kind;
        int slot;
        btVector3 axis;     // world
        btScalar error;     // position error along the row (m or rad); drive: C
        btScalar lower, upper;  // impulse bounds
        bool speculative;   // one-sided: an error below zero is room to move
        btScalar softness;
        btScalar push;
        btScalar impulse;
    };
    // The rows the joint's settings ask for at the bodies' present poses.
    struct RowSet {
        std::array<Row, kMaxRows> rows;
        int count = 0;
        btVector3 leverA{0, 0, 0}, leverB{0, 0, 0};  // anchors from each centre of mass, world
        void add(RowKind kind, int slot, const btVector3& axis, btScalar error, btScalar lower, btScalar upper,
                 bool speculative = false);
    };
    struct HeldRowWriter;  // heldRows' rows as chooseRows hands them over
    // Hands each row chosen to rows.add, after the levers to rows.leverA and leverB: a RowSet
    // for the step, or a HeldRowWriter for the held rows, which the projection asks for up to
    // three times a step and which it takes straight as they come.
    template <class Rows>
    void chooseRows(Rows& rows, bool held = false) const;
    template <class Rows>
    static void addLimit(Rows& rows, int slot, const btVector3& axis, btScalar value, btScalar low, btScalar high);
    static bool closedLimit(btScalar low, btScalar high);  // a limit that holds one angle
    bool holdsAnAngle() const;                            // a locked angle, or a closed limit

    RowSet step_;  // this step's rows, chosen as it began
    std::array<btScalar, kSlots> lastImpulse_{};  // by slot
};

}  // namespace kn::physics
