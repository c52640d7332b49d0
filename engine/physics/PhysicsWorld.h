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

    // Sequential-impulse iterations per step. Joint accuracy follows it, time too (measured by
    // bench_physics on ten fighter-shaped bodies snapped into a crouch and back, per fighter
    // and step): a second later their anchors are 63 mm apart at 10 iterations (41 µs),
    // 10 mm at 20 (58 µs), 2.3 mm at 30 (73 µs) and 1.6 mm at 40 (87 µs), and still ringing
    // below 30. Standing still, anchors stay within 0.3 mm from 10 iterations on.
    static constexpr int kDefaultSolverIterations = 30;  // for JointSolve::Iterative
    int solverIterations() const;
    void setSolverIterations(int iterations);

    // How the joints' equality rows (anchors, locked axes, drives) are solved.
    //   Exact: each tree of jointed bodies at once, in every iteration, loops included: a
    //     drive gives exactly its backward-Euler spring-damper at any iteration count
    //     (bench_drive_sag: 200 N on a fighter's head bends it 0.47°, its spring alone 0.47°,
    //     at 10 iterations as at 300), and what the step's turning leaves open of the anchors
    //     is closed on the new poses (anchors within 0.1 mm after a 1400 N s blow to a hand).
    //     The iterations are then for contacts alone: kExactSolverIterations suffice.
    //   Iterative (the default): row by row with the contacts, as Bullet does, holding only
    //     as well as the iterations converge (9.4° in the same bench at 30 iterations).
    // The fighters' drives and their getting-up were tuned on the iterative solve, which never
    // delivers their full torque: solved exactly, a fighter getting up from a knock-out is
    // thrown 1.6 m into the air by its root's drive to the world, and its gait and kneeling
    // change. Exact becomes the default once those are tuned for it. Switched on as things
    // stand, fighter tests fail: walking keeps 4.3-4.8 of its 5.5 m/s in velocity mode (only the
    // 10 kg pelvis is set to the speed, and the sliding feet's friction, 8 N s a step, now
    // reaches it whole), the stepping foot trails instead of swinging ahead and a fighter landing
    // flat from the ledge is thrown 3 m up (both mended by leg dampers of 400), and at 10
    // iterations a fighter standing still creeps 2.3 mm/s (0.4 at 20, 0.1 at 30). At 20
    // iterations, with leg and foot dampers of 300 and soles of friction 0.3, every fighter
    // test passes (walking 4.96 m/s in the sandbox, but a released walk slides 5 m, not 2.2),
    // yet blows of 1e4 N s and more drive the feet through a 0.4 m floor, at 30 iterations
    // too: a contact row on a foot is solved against the foot's own mass, while the tree
    // answers its impulse with the whole body's, so each round stops only a few per cent of
    // the body's fall. Contacts on a tree need the tree's inverse mass at the contact first.
    // Switching sets all the solve needs, the iterations included (kExactSolverIterations or
    // kDefaultSolverIterations); set other iterations after it.
    enum class JointSolve { Exact, Iterative };
    static constexpr int kExactSolverIterations = 10;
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
