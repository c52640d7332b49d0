#pragma once
// The base of every collision shape. A collider on an object with a rigid body, or on a
// descendant of one with no body of its own in between, is part of that body (the shapes of
// one body form a compound); a collider with no body above it is static. Its layer is its
// object's layer; disabling it (setEnabled) takes it out of the world.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <memory>

namespace kn {

class RigidBody;
namespace physics {
struct ColliderState;
}

// World-space axis-aligned box.
struct Bounds {
    Vec3 min{0};
    Vec3 max{0};
    Vec3 center() const { return (min + max) * 0.5f; }
    Vec3 size() const { return max - min; }
    bool contains(Vec3 p) const { return glm::all(glm::greaterThanEqual(p, min)) && glm::all(glm::lessThanEqual(p, max)); }
};

// A collider's shape in its object's local space, before the object's scale.
struct ColliderGeometry {
    enum class Kind { Box, Sphere, Capsule, Plane };
    Kind kind = Kind::Box;
    Vec3 center{0};        // m, local
    Vec3 halfExtents{0};   // box: half its size, m
    float radius = 0;      // sphere and capsule, m
    float height = 0;      // capsule: end to end, m (at least twice the radius)
    int direction = 1;     // capsule: its axis, 0 x, 1 y, 2 z
    Vec3 normal{0, 1, 0};  // plane: local normal; the plane passes through center

    // The shape as an object of this world scale sees it: sizes grow with the scale along
    // their axes (a sphere's radius with the largest, a capsule's with the larger across it).
    ColliderGeometry scaled(Vec3 scale) const;
    // The point of the shape nearest to a local point; the point itself when inside.
    Vec3 closestPoint(Vec3 local) const;

    friend bool operator==(const ColliderGeometry&, const ColliderGeometry&) = default;
};

class Collider : public Component {
public:
    Collider();
    ~Collider() override;

    // A trigger reports what enters, stays in and leaves it (onTriggerEnter/Stay/Exit on
    // both sides) and pushes nothing. Set before creation; in play through setTrigger.
    bool isTrigger = false;
    void setTrigger(bool trigger);

    // Coulomb friction of this surface; a contact takes the smaller of its two colliders'
    // (the slipperier wins). Read at every contact, so it may change in play. The default is
    // shoes on a floor.
    static constexpr float kDefaultFriction = 0.6f;
    float friction = kDefaultFriction;
    // A round collider (a capsule or a sphere) resists rolling over a static one (a floor, a
    // wall, a table): the contact holds at most this much torque against its rolling per newton
    // pressing it (m). Without it a cut-off hand rolled on over a flat floor at 8 cm/s for half a
    // minute; at a millimetre it comes to rest within a second, as a soft limb or a rubber ball
    // would (a resistance of 2 % of a hand's radius, 1 % of a ball's of 10 cm). Between moving
    // bodies there is none: a fighter's arm pressed against its own chest would feel it too, and
    // what a blow throws it into would hang on that.
    static constexpr float kRollingResistance = 0.001f;

    // The shape, as configured on the concrete collider.
    virtual ColliderGeometry geometry() const = 0;

    // The body this collider moves with; nullptr when static (or not in the world).
    RigidBody* attachedBody() const;
    // The point of this collider nearest to a world point; the point itself when inside.
    Vec3 closestPoint(Vec3 world) const;
    bool contains(Vec3 world) const { return closestPoint(world) == world; }
    // The world box around the collider as its object stands now.
    Bounds bounds() const;

    void onEnabled() override;
    void onDisabled() override;
    void onDestroyed() override;

    // The module's own bookkeeping; not for game code.
    physics::ColliderState& state() const { return *state_; }

private:
    std::unique_ptr<physics::ColliderState> state_;
};

}  // namespace kn
