#pragma once
// The physics of one engine: the module that steps the world inside the frame loop and
// answers queries. Engine::runFrame calls stepWorld(0.02) once per physics step, after every
// component's onPhysicsStep; contact and trigger reports go out inside it, after the step.
//
// Queries see the world as the last step left it (plus teleports of bodies whose objects
// were moved since). They skip triggers and colliders that contain the query's start.
#include "engine/core/EngineModule.h"
#include "engine/core/Math.h"
#include "engine/physics/PhysicsDebugView.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/physics/RaycastHit.h"

#include <cmath>
#include <memory>
#include <optional>
#include <vector>

namespace kn {

class Engine;
class Collider;
namespace physics {
class World;
}

class PhysicsWorld : public EngineModule {
public:
    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld() override;

    // The engine's physics, added on first use.
    static PhysicsWorld& of(Engine& engine);

    Vec3 gravity() const;  // m/s²; (0, -9.81, 0) unless set
    void setGravity(Vec3 metresPerSecondSquared);

    // Sequential-impulse iterations per step. Under the exact joint solve (the default, below)
    // they are for the joints' limits and the contacts of bodies outside the trees: a tree's
    // own contacts are solved in each of them until they settle. At 10 a fighter standing
    // still stays within 5 cm of its spot for a minute (with the contacts left to the
    // iterations, it crept 2.3 mm/s at 10 and 0.4 mm/s at 20). Under the iterative solve joint
    // accuracy follows them too (bench_physics, ten fighter-shaped bodies snapped into a crouch
    // and back: a second later their anchors are 63 mm apart at 10 iterations, 10 mm at 20,
    // 2.3 mm at 30, 1.6 mm at 40).
    static constexpr int kExactSolverIterations = 10;
    static constexpr int kIterativeSolverIterations = 30;
    int solverIterations() const;
    void setSolverIterations(int iterations);

    // How the joints' equality rows (anchors, locked axes, drives) are solved.
    //   Exact (the default): each tree of jointed bodies at once, in every iteration, loops
    //     included: a drive gives exactly its backward-Euler spring-damper at any iteration
    //     count (bench_drive_sag: 200 N on a fighter's head bends it 0.47 deg, its spring alone
    //     0.47 deg), what the step's turning leaves open of the anchors is closed on the new
    //     poses (anchors within 0.1 mm after a 1400 N s blow to a hand), and a tree's contacts
    //     are solved on its joints' answer to them (a blow of 1e5 N s down on a standing
    //     fighter's head opens no joint by 5 mm).
    //   Iterative: row by row with the contacts, as Bullet does, holding only as well as the
    //     iterations converge (9.4 deg in the same bench at 30 iterations); kept for the benches
    //     that compare the two.
    // Switching sets all the solve needs, the iterations included (kExactSolverIterations or
    // kIterativeSolverIterations); set other iterations after it.
    enum class JointSolve { Exact, Iterative };
    JointSolve jointSolve() const;
    void setJointSolve(JointSolve solve);

    // --- queries; direction need not be unit length, a zero direction hits nothing ---
    std::optional<RaycastHit> raycast(Vec3 origin, Vec3 direction, float maxDistance = INFINITY,
                                      LayerMask mask = LayerMask::defaultRaycastLayers()) const;
    // Every collider along the ray, nearest first.
    std::vector<RaycastHit> raycastAll(Vec3 origin, Vec3 direction, float maxDistance = INFINITY,
                                       LayerMask mask = LayerMask::defaultRaycastLayers()) const;
    // A sphere of this radius swept from origin along direction; the first collider it touches.
    std::optional<RaycastHit> sphereCast(Vec3 origin, float radius, Vec3 direction, float maxDistance = INFINITY,
                                         LayerMask mask = LayerMask::defaultRaycastLayers()) const;
    // Every collider that overlaps the sphere, in a stable order.
    std::vector<Collider*> overlapSphere(Vec3 center, float radius, LayerMask mask = LayerMask::everything(),
                                         bool includeTriggers = false) const;

    // --- inspection ---
    PhysicsDebugView debugView() const;
    const PhysicsStepStats& lastStepStats() const;

    // --- EngineModule ---
    void stepWorld(float seconds) override;

    // The Bullet side; only the module's own files use it.
    physics::World& impl() const { return *impl_; }

private:
    std::unique_ptr<physics::World> impl_;
};

}  // namespace kn
