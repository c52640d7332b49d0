#include "engine/physics/bullet/DriveSolver.h"

#include "engine/physics/bullet/BodyState.h"
#include "engine/physics/bullet/ColliderState.h"
#include "engine/physics/bullet/JointConstraint.h"

#include <algorithm>

namespace kn::physics {

namespace {

// Share of last step's impulse a row starts from. Hard rows start from all of it: a standing
// twelve-body column then keeps its anchors within 0.3 mm at 10 iterations (4 mm without).
// A stiff drive row started from all of it lags behind its own spring when the solve does
// not converge, and a lagging stiff spring rings: an arm of six links held out sideways
// swings apart within seconds. Half of it halves the droop of such an arm and stays steady.
constexpr btScalar kWarmStartHard = 1.0f;
constexpr btScalar kWarmStartDrive = 0.5f;

// The push pass only needs to close most of an error per step, not all of it: a third of the
// velocity iterations (at least 4) keeps a snapped fighter's joints as shut as all of them
// did (2.3 against 2.8 mm a second later, at 30 iterations) for 15 % less time per step.

// One Gauss-Seidel update of a row on the push velocities:
//   Δλ = (target − J·v_push) / K, the sum kept within the row's bounds.
void solvePush(btSolverBody& a, btSolverBody& b, btSolverConstraint& row) {
    btScalar delta = row.m_rhsPenetration;
    delta -= (row.m_contactNormal1.dot(a.internalGetPushVelocity()) + row.m_relpos1CrossNormal.dot(a.internalGetTurnVelocity())) *
             row.m_jacDiagABInv;
    delta -= (row.m_contactNormal2.dot(b.internalGetPushVelocity()) + row.m_relpos2CrossNormal.dot(b.internalGetTurnVelocity())) *
             row.m_jacDiagABInv;
    const btScalar sum = std::clamp(row.m_appliedPushImpulse + delta, row.m_lowerLimit, row.m_upperLimit);
    delta = sum - row.m_appliedPushImpulse;
    row.m_appliedPushImpulse = sum;
    a.internalApplyPushImpulse(row.m_contactNormal1 * a.internalGetInvMass(), row.m_angularComponentA, delta);
    b.internalApplyPushImpulse(row.m_contactNormal2 * b.internalGetInvMass(), row.m_angularComponentB, delta);
}

}  // namespace

// A constraint's rows are contiguous in the pool and each names its constraint.
template <class Visit>
void DriveSolver::forEachJointRow(Visit visit) {
    const int count = m_tmpSolverNonContactConstraintPool.size();
    for (int i = 0; i < count;) {
        auto* typed = static_cast<btTypedConstraint*>(m_tmpSolverNonContactConstraintPool[i].m_originalContactPoint);
        if (!typed || typed->getUserConstraintType() != JointConstraint::kUserType) {
            ++i;
            continue;
        }
        auto* joint = static_cast<JointConstraint*>(typed);
        const int rows = joint->rowCount();
        for (int j = 0; j < rows && i + j < count; ++j) visit(m_tmpSolverNonContactConstraintPool[i + j], *joint, j);
        i += rows > 0 ? rows : 1;
    }
}

void DriveSolver::convertJoints(btTypedConstraint** constraints, int numConstraints, const btContactSolverInfo& info) {
    btSequentialImpulseConstraintSolver::convertJoints(constraints, numConstraints, info);
    forEachJointRow([](btSolverConstraint& row, JointConstraint& joint, int j) {
        row.m_rhsPenetration = joint.pushTarget(j) * row.m_jacDiagABInv;
        row.m_appliedPushImpulse = 0;
        const btScalar gamma = joint.softness(j);
        if (gamma <= 0 || row.m_jacDiagABInv <= 0) return;
        const btScalar k = 1 / row.m_jacDiagABInv;
        row.m_rhs *= k / (k + gamma);
        row.m_jacDiagABInv = 1 / (k + gamma);
        row.m_cfm = gamma / (k + gamma);
    });
    // Our rows start from last step's impulses, applied to the bodies as Bullet warm-starts
    // contacts. A standing ragdoll needs nearly the same impulses every step, so the
    // iterations correct what changed instead of building the whole load up again.
    forEachJointRow([this](btSolverConstraint& row, JointConstraint& joint, int j) {
        const btScalar start = joint.warmStart(j) * (joint.softness(j) > 0 ? kWarmStartDrive : kWarmStartHard);
        if (start == 0) return;
        row.m_appliedImpulse = start;
        btSolverBody& a = m_tmpSolverBodyPool[row.m_solverBodyIdA];
        btSolverBody& b = m_tmpSolverBodyPool[row.m_solverBodyIdB];
        a.internalApplyImpulse(row.m_contactNormal1 * a.internalGetInvMass(), row.m_angularComponentA, start);
        b.internalApplyImpulse(row.m_contactNormal2 * b.internalGetInvMass(), row.m_angularComponentB, start);
    });
}

void DriveSolver::solveGroupCacheFriendlySplitImpulseIterations(btCollisionObject** bodies, int numBodies,
                                                                 btPersistentManifold** manifolds, int numManifolds,
                                                                 btTypedConstraint** constraints, int numConstraints,
                                                                 const btContactSolverInfo& info, btIDebugDraw* debugDrawer) {
    btSequentialImpulseConstraintSolver::solveGroupCacheFriendlySplitImpulseIterations(
        bodies, numBodies, manifolds, numManifolds, constraints, numConstraints, info, debugDrawer);
    const int pushIterations = std::max(4, info.m_numIterations / 3);
    for (int iteration = 0; iteration < pushIterations; ++iteration) {
        forEachJointRow([this](btSolverConstraint& row, JointConstraint&, int) {
            if (row.m_rhsPenetration != 0 || row.m_appliedPushImpulse != 0)
                solvePush(m_tmpSolverBodyPool[row.m_solverBodyIdA], m_tmpSolverBodyPool[row.m_solverBodyIdB], row);
        });
    }
}

btScalar DriveSolver::solveGroupCacheFriendlyFinish(btCollisionObject** bodies, int numBodies,
                                                    const btContactSolverInfo& info) {
    forEachJointRow([](btSolverConstraint& row, JointConstraint& joint, int j) { joint.setRowImpulse(j, row.m_appliedImpulse); });
    const btScalar result = btSequentialImpulseConstraintSolver::solveGroupCacheFriendlyFinish(bodies, numBodies, info);
    // Between the solve and the integration: the only place a spin limit holds for the step.
    for (int i = 0; i < numBodies; ++i) {
        if (bodies[i]->getUserIndex() != kOwnerBody) continue;
        auto* body = static_cast<btRigidBody*>(bodies[i]);
        const btScalar limit = static_cast<const BodyState*>(body->getUserPointer())->owner.maxAngularVelocity;
        const btScalar spin = body->getAngularVelocity().length();
        if (spin > limit) body->setAngularVelocity(body->getAngularVelocity() * (limit / spin));
    }
    return result;
}

}  // namespace kn::physics
