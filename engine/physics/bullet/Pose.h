#pragma once
// World poses of objects, walked once from the top of the tree down. Transform's own accessors
// recompute every parent for each of position, rotation and scale; the physics reads and
// writes every body's pose each step, so it walks the chain once with the same formulas.
#include "engine/core/Math.h"

#include <array>

namespace kn {
class Object;
}

namespace kn::physics {

struct Pose {
    Vec3 position{0};
    Quat rotation = kIdentity;
    Vec3 scale{1};

    friend bool operator==(const Pose&, const Pose&) = default;
};

Pose worldPose(const Object& object);

// The same world poses for a run of objects while none of their parents moves, working out
// each parent's pose once for the objects that follow under it: the bodies of a fighter all
// hang under one object, and every step reads and writes every body's pose.
class ParentPoses {
public:
    Pose of(const Object& object);                 // as worldPose(object)
    const Pose& parentOf(const Object& object);  // as worldPose(*object.parent()); it must have one

private:
    const Object* parent_ = nullptr;
    Pose parentPose_;
};

// The local poses of an object and of every parent above it, as they were when recorded. While
// none of them has changed, the object's world pose is still the one worked out from them then:
// comparing them costs a fraction of working it out again, which the physics did for every body
// each step and for every read of a body's pose by game code.
class PoseChain {
public:
    void record(const Object& object);  // deeper trees are not recorded, and never unchanged
    void clear() { count_ = 0; }
    bool unchanged(const Object& object) const;  // false when nothing is recorded

private:
    static constexpr int kDeepest = 6;  // objects: a fighter's parts hang three deep
    struct Link {
        const Object* object;
        Vec3 position;
        Quat rotation;
        Vec3 scale;
    };
    std::array<Link, kDeepest> links_;
    int count_ = 0;
};

// Sets the object's local position and rotation so that its world pose is the one given, and
// returns its world pose as worldPose now reads it (the given one, as rounded through the
// local pose).
Pose setWorldPose(Object& object, Vec3 position, Quat rotation, ParentPoses& poses);

}  // namespace kn::physics
