#include "engine/physics/bullet/DriveSolver.h"

#include "engine/physics/bullet/BodyState.h"
#include "engine/physics/bullet/ColliderState.h"
#include "engine/physics/bullet/JointConstraint.h"

#include <algorithm>
#include <cstring>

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

template <class Visit>
void DriveSolver::forEachJoint(Visit visit) {
    for (const JointRows& joint : joints_) visit(&m_tmpSolverNonContactConstraintPool[joint.firstRow], *joint.joint, joint.count);
}

template <class Visit>
void DriveSolver::forEachJointRow(Visit visit) {
    forEachJoint([&](btSolverConstraint* rows, JointConstraint& joint, int count) {
        for (int j = 0; j < count; ++j) visit(rows[j], joint, j);
    });
}

namespace {

bool movesInTheSolve(const btSolverBody& body) { return body.m_originalBody && body.m_originalBody->getInvMass() > 0; }

// Rows the trees solve: anchors, locked axes and every drive. A drive with a force limit is
// solved with them and held at its limit where they would take it past it (holdRowsPastLimits);
// left to the sweeps, a fighter's leg drives limited at 300 N·m, or at 1e7 that they never
// reach, were solved so loosely that the fighter drifted 7 cm in a minute standing. A limit or a
// linear limit is an inequality and stays with the sweeps.
bool takenByTree(const btSolverConstraint& row, const JointConstraint& joint, int j) {
    if (row.m_jacDiagABInv <= 0) return false;
    return joint.softness(j) > 0 || (row.m_lowerLimit <= -SIMD_INFINITY && row.m_upperLimit >= SIMD_INFINITY);
}

bool isBounded(const btSolverConstraint& row) { return row.m_lowerLimit > -SIMD_INFINITY || row.m_upperLimit < SIMD_INFINITY; }

JointTree::Vector6 jacobian(const btVector3& linear, const btVector3& angular) {
    return {linear.x(), linear.y(), linear.z(), angular.x(), angular.y(), angular.z()};
}

}  // namespace

// Every dynamic body on a joint of ours is a node; a joint whose two bodies are already in one
// tree closes a loop. Rebuilt at every step, so that a joint made, broken or moved to another
// body in play is in the right tree at once.
void DriveSolver::buildTrees() {
    addTreeRows();
    if (treeRows_.empty()) return;
    heldRow_.assign(treeRows_.size(), 0);
    sweptJointRows_.clear();
    for (int j = 0; j < m_tmpSolverNonContactConstraintPool.size(); ++j)
        if (m_tmpSolverNonContactConstraintPool[j].m_overrideNumSolverIterations > 0) sweptJointRows_.push_back(j);
}

void DriveSolver::addTreeRows() {
    tree_.clear();
    treeRows_.clear();
    treeJointsOfGroup_ = 0;
    boundedRows_.clear();
    rowError_.clear();
    rowSoftness_.clear();
    solverBodyOfTreeBody_.clear();
    treeBodyOfSolverBody_.assign(m_tmpSolverBodyPool.size(), JointTree::kWorld);
    auto treeBody = [&](int solverBody) {
        if (!movesInTheSolve(m_tmpSolverBodyPool[solverBody])) return JointTree::kWorld;
        int& body = treeBodyOfSolverBody_[solverBody];
        if (body == JointTree::kWorld) {
            const btRigidBody& rb = *m_tmpSolverBodyPool[solverBody].m_originalBody;
            const btMatrix3x3& w = rb.getInvInertiaTensorWorld();
            body = tree_.addBody(rb.getInvMass(), {w[0][0], w[0][1], w[0][2], w[1][0], w[1][1], w[1][2], w[2][0], w[2][1], w[2][2]});
            solverBodyOfTreeBody_.push_back(solverBody);
        }
        return body;
    };
    forEachJoint([&](btSolverConstraint* rows, JointConstraint& joint, int count) {
        bool any = false;
        for (int j = 0; j < count; ++j) any = any || takenByTree(rows[j], joint, j);
        if (!any) return;
        const int a = treeBody(rows[0].m_solverBodyIdA), b = treeBody(rows[0].m_solverBodyIdB);
        if (tree_.addJoint(a, b) == JointTree::kWorld) return;
        ++treeJointsOfGroup_;
        // Beyond six rows (a limit closed to one angle beside a drive on the same axis) the
        // rest are redundant: they stay with the sweeps.
        for (int j = 0, added = 0; j < count; ++j) {
            btSolverConstraint& row = rows[j];
            if (!takenByTree(row, joint, j) || added == JointTree::kMaxRowsPerJoint) continue;
            ++added;
            if (isBounded(row)) boundedRows_.push_back(int(treeRows_.size()));
            const btScalar gamma = joint.softness(j);
            tree_.addRow({jacobian(row.m_contactNormal1, row.m_relpos1CrossNormal),
                          jacobian(row.m_contactNormal2, row.m_relpos2CrossNormal), gamma});
            treeRows_.push_back(&row);
            rowError_.push_back(double(row.m_rhs) / row.m_jacDiagABInv);
            rowSoftness_.push_back(gamma);
            row.m_overrideNumSolverIterations = 0;  // Bullet's sweeps pass it by
        }
    });
    if (treeRows_.empty()) return;
    tree_.factor();
    residual_.resize(treeRows_.size());
    impulse_.resize(treeRows_.size());
    velocityChange_.resize(6 * solverBodyOfTreeBody_.size());
}

btScalar DriveSolver::solveTrees(Drives drives) {
    for (std::size_t k = 0; k < treeRows_.size(); ++k) {
        if (drives == Drives::Yield && rowSoftness_[k] > 0) {
            residual_[k] = 0;
            continue;
        }
        const btSolverConstraint& row = *treeRows_[k];
        const btSolverBody& a = m_tmpSolverBodyPool[row.m_solverBodyIdA];
        const btSolverBody& b = m_tmpSolverBodyPool[row.m_solverBodyIdB];
        const double jdv = row.m_contactNormal1.dot(a.m_deltaLinearVelocity) + row.m_relpos1CrossNormal.dot(a.m_deltaAngularVelocity) +
                           row.m_contactNormal2.dot(b.m_deltaLinearVelocity) + row.m_relpos2CrossNormal.dot(b.m_deltaAngularVelocity);
        residual_[k] = rowError_[k] - jdv - rowSoftness_[k] * row.m_appliedImpulse;
    }
    tree_.solve(residual_.data(), impulse_.data(), velocityChange_.data());
    double largest = 0;
    for (std::size_t k = 0; k < treeRows_.size(); ++k) {
        treeRows_[k]->m_appliedImpulse += btScalar(impulse_[k]);
        largest = std::max(largest, impulse_[k] * impulse_[k]);
    }
    for (std::size_t i = 0; i < solverBodyOfTreeBody_.size(); ++i) {
        btSolverBody& body = m_tmpSolverBodyPool[solverBodyOfTreeBody_[i]];
        const double* dv = &velocityChange_[6 * i];
        body.m_deltaLinearVelocity += btVector3(btScalar(dv[0]), btScalar(dv[1]), btScalar(dv[2]));
        body.m_deltaAngularVelocity += btVector3(btScalar(dv[3]), btScalar(dv[4]), btScalar(dv[5]));
    }
    return btScalar(largest);
}

// A drive with a force limit is solved with the trees like any other until the trees take it
// past its limit: from then on, for the rest of the step, it pulls with its limit as a fixed
// impulse, and its tree is factored again without it, and the contacts' answer on that tree: a
// contact that still counted on the held drive overshot, and two fighters in a clinch with their
// hips limited at 500 N·m were thrown 40 m apart. The first check comes after the trees' first
// answer, before any contact, so that a stiff drive given a target far from its pose (a leg's
// drive restored while the leg lies folded under the body) pulls no harder than its limit from
// the first step on; one pressed past it by a contact gives way within the step.
// The trees answer each hold at once, so that no anchor is left with the held impulse's share
// unanswered when the sweeps end.
void DriveSolver::holdRowsPastLimits() {
    for (;;) {  // each round holds one row more at least, so the rounds end
        bool held = false;
        for (int k : boundedRows_) {
            btSolverConstraint& row = *treeRows_[k];
            if (heldRow_[k] || (row.m_appliedImpulse <= row.m_upperLimit && row.m_appliedImpulse >= row.m_lowerLimit)) continue;
            const btScalar change = std::clamp(row.m_appliedImpulse, row.m_lowerLimit, row.m_upperLimit) - row.m_appliedImpulse;
            row.m_appliedImpulse += change;
            btSolverBody& a = m_tmpSolverBodyPool[row.m_solverBodyIdA];
            btSolverBody& b = m_tmpSolverBodyPool[row.m_solverBodyIdB];
            a.internalApplyImpulse(row.m_contactNormal1 * a.internalGetInvMass(), row.m_angularComponentA, change);
            b.internalApplyImpulse(row.m_contactNormal2 * b.internalGetInvMass(), row.m_angularComponentB, change);
            heldRow_[k] = 1;
            tree_.dropRow(k);
            held = true;
        }
        if (!held) return;
        treeContacts_.answerAgain(tree_.refactorDropped());
        solveTrees(Drives::Pull);
    }
}

// Bullet's convertJoints, in its order; the rows of a joint of ours are made by convertJoint
// below, those of any other constraint by Bullet's.
void DriveSolver::convertJoints(btTypedConstraint** constraints, int numConstraints, const btContactSolverInfo& info) {
    for (int i = 0; i < numConstraints; ++i) {
        constraints[i]->buildJacobian();
        constraints[i]->internalSetAppliedImpulse(0);
    }
    m_tmpConstraintSizesPool.resizeNoInitialize(numConstraints);
    int totalRows = 0;
    for (int i = 0; i < numConstraints; ++i) {
        btTypedConstraint::btConstraintInfo1& sizes = m_tmpConstraintSizesPool[i];
        if (btJointFeedback* feedback = constraints[i]->getJointFeedback()) {
            feedback->m_appliedForceBodyA.setZero();
            feedback->m_appliedTorqueBodyA.setZero();
            feedback->m_appliedForceBodyB.setZero();
            feedback->m_appliedTorqueBodyB.setZero();
        }
        if (constraints[i]->isEnabled()) {
            constraints[i]->getInfo1(&sizes);
        } else {
            sizes.m_numConstraintRows = 0;
            sizes.nub = 0;
        }
        totalRows += sizes.m_numConstraintRows;
    }
    m_tmpSolverNonContactConstraintPool.resizeNoInitialize(totalRows);
    joints_.clear();
    for (int i = 0, row = 0; i < numConstraints; row += m_tmpConstraintSizesPool[i++].m_numConstraintRows) {
        const btTypedConstraint::btConstraintInfo1& sizes = m_tmpConstraintSizesPool[i];
        if (sizes.m_numConstraintRows == 0) continue;
        btTypedConstraint& constraint = *constraints[i];
        const int a = getOrInitSolverBody(constraint.getRigidBodyA(), info.m_timeStep);
        const int b = getOrInitSolverBody(constraint.getRigidBodyB(), info.m_timeStep);
        if (constraint.getUserConstraintType() == JointConstraint::kUserType) {
            auto& joint = static_cast<JointConstraint&>(constraint);
            convertJoint(sizes, row, joint, a, b, info);
            joints_.push_back({&joint, row, sizes.m_numConstraintRows});
        } else {
            btSequentialImpulseConstraintSolver::convertJoint(&m_tmpSolverNonContactConstraintPool[row], &constraint, sizes, a, b,
                                                              info);
        }
    }
    treeRows_.clear();
    solverBodyOfTreeBody_.clear();
    treeJointsOfGroup_ = 0;
    if (exactTrees) buildTrees();
    choosePushRows();
}

// As Bullet's: each row cleared, filled by the joint's getInfo2, then finished: its bounds within
// the breaking impulse, its inverse-inertia terms, 1/K, and the rhs from the joint's error and
// the bodies' velocities (restitution 0, as Bullet's) in Bullet's arithmetic to the last bit.
// Then, before the next row: the drive rows rewritten (see the top of DriveSolver.h), the push
// target, and the warm start.
void DriveSolver::convertJoint(const btTypedConstraint::btConstraintInfo1& sizes, int firstRow, JointConstraint& joint,
                               int solverBodyA, int solverBodyB, const btContactSolverInfo& info) {
    btSolverConstraint* rows = &m_tmpSolverNonContactConstraintPool[firstRow];
    const int iterations = joint.getOverrideNumSolverIterations() > 0 ? joint.getOverrideNumSolverIterations() : info.m_numIterations;
    m_maxOverrideNumSolverIterations = std::max(m_maxOverrideNumSolverIterations, iterations);
    for (int j = 0; j < sizes.m_numConstraintRows; ++j) {
        // Cleared as Bullet clears it: value-initialised instead (GCC 12, -O2), rows came out
        // partly unset and the fighters flew apart.
        std::memset(static_cast<void*>(&rows[j]), 0, sizeof(btSolverConstraint));
        rows[j].m_lowerLimit = -SIMD_INFINITY;
        rows[j].m_upperLimit = SIMD_INFINITY;
        rows[j].m_solverBodyIdA = solverBodyA;
        rows[j].m_solverBodyIdB = solverBodyB;
        rows[j].m_overrideNumSolverIterations = iterations;
    }
    btTypedConstraint::btConstraintInfo2 info2;
    info2.fps = 1.f / info.m_timeStep;
    info2.erp = info.m_erp;
    info2.m_J1linearAxis = rows->m_contactNormal1;
    info2.m_J1angularAxis = rows->m_relpos1CrossNormal;
    info2.m_J2linearAxis = rows->m_contactNormal2;
    info2.m_J2angularAxis = rows->m_relpos2CrossNormal;
    info2.rowskip = sizeof(btSolverConstraint) / sizeof(btScalar);
    info2.m_constraintError = &rows->m_rhs;
    rows->m_cfm = info.m_globalCfm;
    info2.m_damping = info.m_damping;
    info2.cfm = &rows->m_cfm;
    info2.m_lowerLimit = &rows->m_lowerLimit;
    info2.m_upperLimit = &rows->m_upperLimit;
    info2.m_numIterations = info.m_numIterations;
    joint.getInfo2(&info2);

    const btRigidBody& bodyA = joint.getRigidBodyA();
    const btRigidBody& bodyB = joint.getRigidBodyB();
    btSolverBody& a = m_tmpSolverBodyPool[solverBodyA];
    btSolverBody& b = m_tmpSolverBodyPool[solverBodyB];
    const btVector3 none(0, 0, 0);
    const btVector3 velocityA = bodyA.getLinearVelocity() + (a.m_originalBody ? a.m_externalForceImpulse : none);
    const btVector3 spinA = bodyA.getAngularVelocity() + (a.m_originalBody ? a.m_externalTorqueImpulse : none);
    const btVector3 velocityB = bodyB.getLinearVelocity() + (b.m_originalBody ? b.m_externalForceImpulse : none);
    const btVector3 spinB = bodyB.getAngularVelocity() + (b.m_originalBody ? b.m_externalTorqueImpulse : none);
    const btScalar breaking = joint.getBreakingImpulseThreshold();
    for (int j = 0; j < sizes.m_numConstraintRows; ++j) {
        btSolverConstraint& row = rows[j];
        if (row.m_upperLimit >= breaking) row.m_upperLimit = breaking;
        if (row.m_lowerLimit <= -breaking) row.m_lowerLimit = -breaking;
        row.m_originalContactPoint = &joint;
        const btVector3 turnA = bodyA.getInvInertiaTensorWorld() * row.m_relpos1CrossNormal;
        const btVector3 turnB = bodyB.getInvInertiaTensorWorld() * row.m_relpos2CrossNormal;
        row.m_angularComponentA = turnA * bodyA.getAngularFactor();
        row.m_angularComponentB = turnB * bodyB.getAngularFactor();
        btScalar diagonal = (row.m_contactNormal1 * bodyA.getInvMass()).dot(row.m_contactNormal1);  // J W Jᵀ
        diagonal += turnA.dot(row.m_relpos1CrossNormal);
        diagonal += (row.m_contactNormal2 * bodyB.getInvMass()).dot(row.m_contactNormal2);
        diagonal += turnB.dot(row.m_relpos2CrossNormal);
        row.m_jacDiagABInv = btFabs(diagonal) > SIMD_EPSILON ? 1.f / diagonal : 0.f;
        const btScalar alongA = row.m_contactNormal1.dot(velocityA) + row.m_relpos1CrossNormal.dot(spinA);
        const btScalar alongB = row.m_contactNormal2.dot(velocityB) + row.m_relpos2CrossNormal.dot(spinB);
        const btScalar velocityError = 0.f - (alongA + alongB) * info.m_damping;
        row.m_rhs = row.m_rhs * row.m_jacDiagABInv + velocityError * row.m_jacDiagABInv;

        row.m_rhsPenetration = joint.pushTarget(j) * row.m_jacDiagABInv;
        const btScalar gamma = joint.softness(j);
        if (gamma > 0 && row.m_jacDiagABInv > 0) {
            const btScalar k = 1 / row.m_jacDiagABInv;
            row.m_rhs *= k / (k + gamma);
            row.m_jacDiagABInv = 1 / (k + gamma);
            row.m_cfm = gamma / (k + gamma);
        }
        // Our rows start from last step's impulses, applied to the bodies as Bullet
        // warm-starts contacts. A standing ragdoll needs nearly the same impulses every step,
        // so the iterations correct what changed instead of building the whole load up again.
        const btScalar start = joint.warmStart(j) * (gamma > 0 ? kWarmStartDrive : kWarmStartHard);
        if (start == 0) continue;
        row.m_appliedImpulse = start;
        a.internalApplyImpulse(row.m_contactNormal1 * a.internalGetInvMass(), row.m_angularComponentA, start);
        b.internalApplyImpulse(row.m_contactNormal2 * b.internalGetInvMass(), row.m_angularComponentB, start);
    }
}

// Outside a tree a row with nothing to close stays at rest through the push pass: it is only
// moved by its own error, the push velocities start at zero, and its push impulse with them.
void DriveSolver::choosePushRows() {
    pushRows_.clear();
    for (const JointRows& joint : joints_)
        for (int row = joint.firstRow; row < joint.firstRow + joint.count; ++row) {
            const btSolverConstraint& solverRow = m_tmpSolverNonContactConstraintPool[row];
            const bool inATree = solverRow.m_overrideNumSolverIterations == 0;  // closed by JointProjection
            if (!inATree && solverRow.m_rhsPenetration != 0) pushRows_.push_back(row);
        }
}

btScalar DriveSolver::solveSingleIteration(int iteration, btCollisionObject** bodies, int numBodies,
                                           btPersistentManifold** manifolds, int numManifolds, btTypedConstraint** constraints,
                                           int numConstraints, const btContactSolverInfo& info, btIDebugDraw* debugDrawer) {
    if (treeRows_.empty() || (info.m_solverMode & (SOLVER_RANDMIZE_ORDER | SOLVER_INTERLEAVE_CONTACT_AND_FRICTION_CONSTRAINTS)))
        return btSequentialImpulseConstraintSolver::solveSingleIteration(iteration, bodies, numBodies, manifolds, numManifolds,
                                                                         constraints, numConstraints, info, debugDrawer);
    const btScalar swept = sweep(iteration, info);
    // The contacts are solved on the trees' answer to them, from velocities the trees already
    // hold: the first time round the drives' new targets and the step's forces are not in yet.
    if (iteration == 0 && !treeContacts_.empty()) {
        solveTrees(Drives::Pull);
        holdRowsPastLimits();
    }
    treeContacts_.solve(m_tmpSolverBodyPool, tree_);
    const btScalar changed = solveTrees(Drives::Pull);
    holdRowsPastLimits();
    return std::max(swept, changed);
}

// Bullet's sweep (btSequentialImpulseConstraintSolver::solveSingleIteration without a random
// order or interleaving), in its order, less what it would pass by: the rows of the trees, the
// contacts and friction taken by the trees' contacts (zeroed, and their friction bounded to
// nothing), and the call to each constraint's solveConstraintObsolete (ours have none).
btScalar DriveSolver::sweep(int iteration, const btContactSolverInfo& info) {
    btScalar largest = 0;
    auto solve = [&](btSolverConstraint& row, bool lowerLimit) {
        btSolverBody& a = m_tmpSolverBodyPool[row.m_solverBodyIdA];
        btSolverBody& b = m_tmpSolverBodyPool[row.m_solverBodyIdB];
        const btScalar residual = lowerLimit ? resolveSingleConstraintRowLowerLimit(a, b, row) : resolveSingleConstraintRowGeneric(a, b, row);
        largest = std::max(largest, residual * residual);
    };
    for (int j : sweptJointRows_) {
        btSolverConstraint& row = m_tmpSolverNonContactConstraintPool[j];
        if (iteration < row.m_overrideNumSolverIterations) solve(row, false);
    }
    if (iteration >= info.m_numIterations) return largest;
    for (int j : sweptContacts_) solve(m_tmpSolverContactConstraintPool[j], true);
    for (int j : sweptFrictions_) {
        btSolverConstraint& row = m_tmpSolverContactFrictionConstraintPool[j];
        const btScalar pressed = m_tmpSolverContactConstraintPool[row.m_frictionIndex].m_appliedImpulse;
        if (pressed <= 0) continue;
        row.m_lowerLimit = -(row.m_friction * pressed);
        row.m_upperLimit = row.m_friction * pressed;
        solve(row, false);
    }
    for (int j = 0; j < m_tmpSolverContactRollingFrictionConstraintPool.size(); ++j) {
        btSolverConstraint& row = m_tmpSolverContactRollingFrictionConstraintPool[j];
        const btScalar pressed = m_tmpSolverContactConstraintPool[row.m_frictionIndex].m_appliedImpulse;
        if (pressed <= 0) continue;
        const btScalar most = std::min(row.m_friction * pressed, row.m_friction);
        row.m_lowerLimit = -most;
        row.m_upperLimit = most;
        solve(row, false);
    }
    return largest;
}

void DriveSolver::solveGroupCacheFriendlySplitImpulseIterations(btCollisionObject** bodies, int numBodies,
                                                                 btPersistentManifold** manifolds, int numManifolds,
                                                                 btTypedConstraint** constraints, int numConstraints,
                                                                 const btContactSolverInfo& info, btIDebugDraw* debugDrawer) {
    btSequentialImpulseConstraintSolver::solveGroupCacheFriendlySplitImpulseIterations(
        bodies, numBodies, manifolds, numManifolds, constraints, numConstraints, info, debugDrawer);
    const int pushIterations = std::max(4, info.m_numIterations / 3);
    for (int iteration = 0; iteration < pushIterations; ++iteration) {
        for (int j : pushRows_) {
            btSolverConstraint& row = m_tmpSolverNonContactConstraintPool[j];
            solvePush(m_tmpSolverBodyPool[row.m_solverBodyIdA], m_tmpSolverBodyPool[row.m_solverBodyIdB], row);
        }
    }
    // The contacts' push is done, and the velocity sweeps come next: the trees' contacts are
    // solved on the trees from here on.
    if (!treeRows_.empty()) {
        treeBodyOfSolverBody_.resize(m_tmpSolverBodyPool.size(), JointTree::kWorld);  // the contacts' bodies too
        treeContacts_.take(m_tmpSolverBodyPool, m_tmpSolverContactConstraintPool, m_tmpSolverContactFrictionConstraintPool,
                           treeBodyOfSolverBody_, tree_);
        sweptContacts_.clear();
        for (int j = 0; j < m_tmpSolverContactConstraintPool.size(); ++j)
            if (!treeContacts_.took(j)) sweptContacts_.push_back(j);
        sweptFrictions_.clear();
        for (int j = 0; j < m_tmpSolverContactFrictionConstraintPool.size(); ++j)
            if (!treeContacts_.took(m_tmpSolverContactFrictionConstraintPool[j].m_frictionIndex)) sweptFrictions_.push_back(j);
    }
}

// The solver never leaves a body spinning faster than its limit. Slowed alone, a body would
// pull its joints apart (its anchors keep the speed the solve gave them), so its trees are
// solved once more: the hard rows against the slowed spins, the drives yielding as their
// springs let them (J·Δv + γ·Δλ = 0 on a drive row). What that leaves over a limit is cut.
bool DriveSolver::limitSpins() {
    bool limited = false;
    for (int i = 0; i < m_tmpSolverBodyPool.size(); ++i) {
        btSolverBody& body = m_tmpSolverBodyPool[i];
        if (!movesInTheSolve(body) || body.m_originalBody->getUserIndex() != kOwnerBody) continue;
        const btScalar limit = static_cast<const BodyState*>(body.m_originalBody->getUserPointer())->owner.maxAngularVelocity;
        const btVector3 spin = body.m_angularVelocity + body.m_deltaAngularVelocity + body.m_externalTorqueImpulse;
        const btScalar speed = spin.length();
        if (speed <= limit) continue;
        body.m_deltaAngularVelocity += spin * (limit / speed - 1);
        limited = true;
    }
    return limited;
}

btScalar DriveSolver::solveGroupCacheFriendlyFinish(btCollisionObject** bodies, int numBodies,
                                                    const btContactSolverInfo& info) {
    if (limitSpins() && !treeRows_.empty()) {
        solveTrees(Drives::Yield);
        limitSpins();
    }
    forEachJointRow([](btSolverConstraint& row, JointConstraint& joint, int j) { joint.setRowImpulse(j, row.m_appliedImpulse); });
    treeContacts_.giveBack();
    treeJoints += treeJointsOfGroup_;
    return btSequentialImpulseConstraintSolver::solveGroupCacheFriendlyFinish(bodies, numBodies, info);
}

}  // namespace kn::physics
