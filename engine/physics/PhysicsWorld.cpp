/*
 * Offers the engine's physics as a module and passes steps, settings and queries on to the
 * Bullet-side world it owns. Components reach it through of(), which creates the module when the
 * engine has none yet. Choosing a joint solve is the one setting that changes two things in the
 * implementation.
 */
#include "engine/physics/PhysicsWorld.h"

#include "engine/core/Engine.h"
#include "engine/physics/bullet/World.h"

namespace kn {

PhysicsWorld::PhysicsWorld(Engine& engine) : impl_(std::make_unique<physics::World>(engine)) {}

// Defined here because unique_ptr needs the complete physics::World to delete it, and the header
// only forward-declares that type.
PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld& PhysicsWorld::of(Engine& engine) {
    // Looking first keeps all callers on the same world; adding without the check would ask for a
    // second module.
    if (auto* world = engine.module<PhysicsWorld>()) return *world;
    return engine.addModule<PhysicsWorld>(engine);
}

Vec3 PhysicsWorld::gravity() const { return impl_->gravity(); }
void PhysicsWorld::setGravity(Vec3 g) { impl_->setGravity(g); }
int PhysicsWorld::solverIterations() const { return impl_->solverIterations(); }
void PhysicsWorld::setSolverIterations(int iterations) { impl_->setSolverIterations(iterations); }
PhysicsWorld::JointSolve PhysicsWorld::jointSolve() const {
    // Read from the solver switch, not from the iteration count, so setSolverIterations does not
    // change the answer.
    return impl_->exactJointTrees() ? JointSolve::Exact : JointSolve::Iterative;
}
void PhysicsWorld::setJointSolve(JointSolve solve) {
    const bool exact = solve == JointSolve::Exact;
    impl_->setExactJointTrees(exact);
    // Replaces any count set before: setSolverIterations(20) followed by a switch to Exact leaves
    // 10, and a switch to Iterative leaves 30. This happens even if the solve was already the
    // chosen one.
    impl_->setSolverIterations(exact ? kExactSolverIterations : kIterativeSolverIterations);
}

std::optional<RaycastHit> PhysicsWorld::raycast(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask) const {
    return impl_->raycast(origin, direction, maxDistance, mask);
}

std::vector<RaycastHit> PhysicsWorld::raycastAll(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask) const {
    return impl_->raycastAll(origin, direction, maxDistance, mask);
}

std::optional<RaycastHit> PhysicsWorld::sphereCast(Vec3 origin, float radius, Vec3 direction, float maxDistance,
                                                   LayerMask mask) const {
    return impl_->sphereCast(origin, radius, direction, maxDistance, mask);
}

std::vector<Collider*> PhysicsWorld::overlapSphere(Vec3 center, float radius, LayerMask mask, bool includeTriggers) const {
    return impl_->overlapSphere(center, radius, mask, includeTriggers);
}

PhysicsDebugView PhysicsWorld::debugView() const { return impl_->debugView(); }
const PhysicsStepStats& PhysicsWorld::lastStepStats() const { return impl_->stats(); }

void PhysicsWorld::stepWorld(float seconds) { impl_->step(seconds); }

}  // namespace kn
