#pragma once
// Bullet's sequential-impulse solver, with our joints' soft drive rows made exact.
//
// Bullet solves a row as  Δλ = rhs − cfm·λ − J·Δv / K  (K = J M⁻¹ Jᵀ, rhs = (error − J·v)/K),
// so a soft row fed through cfm over-relaxes by 1 + γ/K and diverges when h·c + h²·k is below
// the body's inertia. Rewriting each drive row after Bullet has built it, to
//     rhs · K/(K + γ),   1/(K + γ),   cfm γ/(K + γ),
// gives  Δλ = (error − J·v − γ·λ) / (K + γ): the backward-Euler spring-damper, at the same cost.
// Our hard rows close their position errors in a push pass of their own (see
// JointConstraint), except those in a tree, which JointProjection closes after the
// integration; every row of ours starts from last step's impulse. The solver makes our
// joints' rows itself (convertJoint): Bullet's row setup to the last bit, with the rewrite,
// the push target and the warm start in the same pass over each row. After the solve it
// hands each row its impulse, for joint forces and breaking.
//
// Gauss–Seidel does not converge on a jointed tree of twelve bodies in any affordable number
// of sweeps, so the equality rows of our joints (anchors, locked axes, drives; a drive with a
// force limit is held at it where it would pass it) are solved exactly instead, tree by tree
// (JointTree), inside each sweep:
//   1. Bullet's sweep over what stays iterative: contacts, friction, limits and linear
//      limits. The rows of a joint that closes a loop (a prop held in both hands) are solved
//      with the trees, through the Schur complement JointTree explains.
//   1b. The contacts and friction rows on the trees (TreeContacts), which Bullet's sweep
//      passes by.
//   2. The trees' rows all at once, against the body velocities v the sweep left:
//        (J W Jᵀ + Γ) Δλ = r,   r = b − J·v − Γ·λ
//      with b each row's velocity target and λ its impulse so far. With Bullet's row form
//      (rhs = (b − J·v₀)·D, D = 1/(K + γ), cfm = γ·D, v = v₀ + Δv) that residual is
//        r = rhs/D − J·Δv − γ·λ.
// The factor of the trees is made once per step, after the rows are built, and each sweep
// costs one solve with it. At the fixed point every tree row meets J·v + γ·λ = b exactly: the
// backward-Euler spring-damper for a drive, zero relative velocity for a hard row.
#include "engine/physics/bullet/JointTree.h"
#include "engine/physics/bullet/TreeContacts.h"

#include <btBulletDynamicsCommon.h>

#include <vector>

namespace kn::physics {

class JointConstraint;

class DriveSolver : public btSequentialImpulseConstraintSolver {
public:
    // On: the trees' equality rows are solved exactly (below). Off: every row of ours is left
    // to the Gauss–Seidel sweeps (PhysicsWorld::JointSolve::Iterative).
    bool exactTrees = true;
    // Joints whose rows the trees took, summed over the groups solved since it was last zeroed.
    int treeJoints = 0;

protected:
    void convertJoints(btTypedConstraint** constraints, int numConstraints, const btContactSolverInfo& info) override;
    void solveGroupCacheFriendlySplitImpulseIterations(btCollisionObject** bodies, int numBodies,
                                                       btPersistentManifold** manifolds, int numManifolds,
                                                       btTypedConstraint** constraints, int numConstraints,
                                                       const btContactSolverInfo& info, btIDebugDraw* debugDrawer) override;
    btScalar solveSingleIteration(int iteration, btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds,
                                  int numManifolds, btTypedConstraint** constraints, int numConstraints,
                                  const btContactSolverInfo& info, btIDebugDraw* debugDrawer) override;
    btScalar solveGroupCacheFriendlyFinish(btCollisionObject** bodies, int numBodies,
                                           const btContactSolverInfo& info) override;

private:
    // Bullet's convertJoint for a joint of ours, with the rewrite of its drive rows, their push
    // targets and their warm start in the same pass over them.
    void convertJoint(const btTypedConstraint::btConstraintInfo1& sizes, int firstRow, JointConstraint& joint,
                      int solverBodyA, int solverBodyB, const btContactSolverInfo& info);
    // Calls visit(first row, constraint, its row count) for each of our joints, then
    // visit(row, constraint, index within the constraint) for every row of theirs.
    template <class Visit>
    void forEachJoint(Visit visit);
    template <class Visit>
    void forEachJointRow(Visit visit);
    // The push pass's rows: ours outside the trees with an error to close (the rest would be
    // passed by at every push iteration).
    void choosePushRows();

    // Puts the equality rows of every tree of jointed dynamic bodies into the tree and factors
    // it; Bullet's sweeps then pass those rows by.
    void buildTrees();
    // The rows into the tree, and the factor.
    void addTreeRows();
    // Holds at its limit every drive row that the trees took past it (see the definition).
    void holdRowsPastLimits();
    // Step 2 above: one exact solve of every tree; the largest change of impulse, squared.
    // Drives::Yield asks nothing new of the drive rows (their residual taken as 0), so that
    // they only give way to the hard rows.
    enum class Drives { Pull, Yield };
    btScalar solveTrees(Drives drives);
    // Step 1 above; the largest change of impulse, squared.
    btScalar sweep(int iteration, const btContactSolverInfo& info);
    // Cuts each body's spin to its limit; whether any was over it.
    bool limitSpins();

    struct JointRows {
        JointConstraint* joint;
        int firstRow, count;  // in the non-contact pool
    };
    std::vector<JointRows> joints_;  // this group's joints of ours, in the pool's order
    std::vector<int> pushRows_;
    JointTree tree_;
    TreeContacts treeContacts_;
    std::vector<int> treeBodyOfSolverBody_;
    std::vector<int> solverBodyOfTreeBody_;
    std::vector<btSolverConstraint*> treeRows_;   // in the tree's row order
    std::vector<double> rowError_, rowSoftness_;  // rhs/D and γ of each tree row
    std::vector<double> residual_, impulse_, velocityChange_;
    int treeJointsOfGroup_ = 0;     // joints in the trees as last built
    std::vector<int> boundedRows_;  // tree rows with a force limit
    std::vector<char> heldRow_;     // by tree row: held at its limit this step
    std::vector<int> sweptJointRows_, sweptContacts_, sweptFrictions_;  // what Bullet's sweep solves, by pool
};

}  // namespace kn::physics
