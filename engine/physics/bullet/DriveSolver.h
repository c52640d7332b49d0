#pragma once
// Bullet's sequential-impulse solver, with our joints' soft drive rows made exact.
//
// Bullet solves a row as  Δλ = rhs − cfm·λ − J·Δv / K  (K = J M⁻¹ Jᵀ, rhs = (error − J·v)/K),
// so a soft row fed through cfm over-relaxes by 1 + γ/K and diverges when h·c + h²·k is below
// the body's inertia. Rewriting each drive row after Bullet has built it, to
//     rhs · K/(K + γ),   1/(K + γ),   cfm γ/(K + γ),
// gives  Δλ = (error − J·v − γ·λ) / (K + γ): the backward-Euler spring-damper, at the same cost.
// Our hard rows close their position errors in a push pass of their own (see
// JointConstraint), and every row of ours starts from last step's impulse. After the solve it
// hands each row its impulse, for joint forces and breaking.
#include <btBulletDynamicsCommon.h>

namespace kn::physics {

class JointConstraint;

class DriveSolver : public btSequentialImpulseConstraintSolver {
protected:
    void convertJoints(btTypedConstraint** constraints, int numConstraints, const btContactSolverInfo& info) override;
    void solveGroupCacheFriendlySplitImpulseIterations(btCollisionObject** bodies, int numBodies,
                                                       btPersistentManifold** manifolds, int numManifolds,
                                                       btTypedConstraint** constraints, int numConstraints,
                                                       const btContactSolverInfo& info, btIDebugDraw* debugDrawer) override;
    btScalar solveGroupCacheFriendlyFinish(btCollisionObject** bodies, int numBodies,
                                           const btContactSolverInfo& info) override;


private:
    // Calls visit(row, constraint, index within the constraint) for every row of our joints.
    template <class Visit>
    void forEachJointRow(Visit visit);

};

}  // namespace kn::physics
