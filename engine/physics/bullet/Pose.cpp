#include "engine/physics/bullet/Pose.h"

#include "engine/core/Object.h"

namespace kn::physics {

namespace {

// World = parent world · (translate · rotate · scale), as Transform computes it.
Pose composed(const Pose& parent, const Transform& t) {
    return {parent.position + parent.rotation * (parent.scale * t.localPosition),
            glm::normalize(parent.rotation * t.localRotation), parent.scale * t.localScale};
}

Pose topPose(const Transform& t) { return {t.localPosition, t.localRotation, t.localScale}; }

}  // namespace

Pose worldPose(const Object& object) {
    const Transform& t = object.transform();
    if (!object.parent()) return topPose(t);
    return composed(worldPose(*object.parent()), t);
}

const Pose& ParentPoses::parentOf(const Object& object) {
    if (object.parent() != parent_) {
        parent_ = object.parent();
        parentPose_ = worldPose(*parent_);
    }
    return parentPose_;
}

Pose ParentPoses::of(const Object& object) {
    if (!object.parent()) return topPose(object.transform());
    return composed(parentOf(object), object.transform());
}

Pose setWorldPose(Object& object, Vec3 position, Quat rotation, ParentPoses& poses) {
    Transform& t = object.transform();
    if (!object.parent()) {
        t.localPosition = position;
        t.localRotation = glm::normalize(rotation);
        return topPose(t);
    }
    const Pose& p = poses.parentOf(object);
    Quat inv = inverse(p.rotation);
    t.localPosition = (inv * (position - p.position)) / p.scale;
    t.localRotation = glm::normalize(inv * rotation);
    return composed(p, t);
}

}  // namespace kn::physics
