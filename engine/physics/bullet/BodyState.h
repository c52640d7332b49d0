#pragma once
// A rigid body's Bullet side: the btRigidBody, its compound of solid colliders, its centre of
// mass frame, and what ties it to its object's transform.
#include "engine/physics/RigidBody.h"
#include "engine/physics/bullet/Pose.h"

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace kn::physics {

class World;
struct ColliderState;

struct BodyState {
    // A body whose centre of mass moves slower than kSleepSpeed (m/s), and whose turning moves
    // it slower than that at its radius of gyration, for kSleepAfter seconds, sleeps, and every
    // body of its island with it: the step leaves them out until something wakes them. That is
    // a kinetic energy of at most 0.005 J/kg in each, where Unity-like engines put a body to
    // sleep; by the radius a small part may turn faster than a large one (a cut-off hand, a
    // ball 5 cm across, rolls to sleep below 3.2 rad/s, 10 cm/s; a thigh lying below 1.1 rad/s).
    // Measured on a fighter lying dead: its parts flicker by up to 0.074 m/s and 0.16 rad/s
    // every dozen steps under the exact joint solve (its head), which this leaves room for.
    static constexpr float kSleepSpeed = 0.1f;
    static constexpr float kSleepAfter = 1;

    explicit BodyState(RigidBody& owner);
    ~BodyState();

    RigidBody& owner;
    World* world = nullptr;  // while enabled
    std::uint64_t id = 0;
    bool inDynamicsWorld = false;
    bool shapeDirty = true;
    bool reportedNonFinite = false;

    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> body;
    std::vector<ColliderState*> solids;    // children of the compound, in child order
    std::vector<ColliderState*> triggers;  // triggers moving with the body
    std::uint32_t layers = 0;              // the solid colliders' layers, one bit each

    // The centre-of-mass frame (Bullet's body frame) in the object's frame, and its inverse
    // (the object's frame in the centre-of-mass frame), which every read of the pose needs.
    btTransform principal = btTransform::getIdentity();
    btTransform principalInverse = btTransform::getIdentity();
    std::uint32_t shapeRevision = 0;  // counts the rebuilds of the shape, and so of principal
    btVector3 inertiaPerKg{0, 0, 0};  // principal moments, m² (times the mass: kg·m²)
    float sweepRadius = 0.05f;        // m, the sphere continuous collision sweeps: the thinnest part
    float outerRadius = 0.05f;        // m, from the centre of mass to the farthest point of the shape

    // The configuration as last given to Bullet, to notice fields written directly.
    struct Applied {
        float mass = -1, drag = -1, angularDrag = -1;
        bool useGravity = true, isKinematic = false, continuousCollision = false;
        friend bool operator==(const Applied&, const Applied&) = default;
    } applied;

    Pose synced;  // the object's pose as the physics last saw or wrote it
    // The object's chain of local poses while they give synced: while they stand, the object
    // has not moved. Cleared when synced is set from anything else.
    PoseChain syncedChain;
    btVector3 velocityAtStepStart{0, 0, 0};
    std::optional<Vec3> movePosition;
    std::optional<Quat> moveRotation;
    int depth = 0;  // in the object tree, for writing parents before children
    bool pulled = false;  // this step: kinematic, or on a joint whose drive pulls (World::holdPulledBodiesAwake)

    // Rebuilds the compound and mass properties from the solid colliders, keeping the object
    // where it is.
    void rebuildShape();
    void applyMass();
    // Gives Bullet the configuration fields that changed; true when the body must re-enter
    // the world (kinematic flag).
    bool applyConfig(float step);
    void applySweep();
    // The object's pose now, through the centre-of-mass frame.
    btTransform objectToCom(const Pose& pose) const;
    Pose objectPose() const;
    Vec3 objectPosition() const;  // objectPose().position, without working out the rotation
    // Teleports the body when its object was moved since the last sync (the poses: of the
    // objects now, while none moves).
    bool syncFromObject();
    bool syncFromObject(ParentPoses& poses);
    void teleport(const Pose& pose);
    // Wakes the body: its island takes part in the next step again.
    void wake();
    bool asleep() const;
    // A held body never sleeps, nor does its island; let go, it may, once still.
    void holdAwake(bool held);
    // Writes the body's pose into its object, and records it as synced.
    void writeBackPose(ParentPoses& poses);
    // A body whose pose, velocities or forces are no longer finite (an overflow) goes back to
    // the pose last synced, at rest, before it can pass the values on through its joints and
    // contacts; the first time, it says so on standard error. True when it was stopped.
    bool stopIfNonFinite();
    void recordSynced(ParentPoses& poses);
    btMatrix3x3 worldInertia() const;

private:
    // synced was just made the object's pose as its chain of local poses gives it.
    void tookObjectPose();
};

}  // namespace kn::physics
