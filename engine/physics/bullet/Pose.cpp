#include "engine/physics/bullet/Pose.h"

#include "engine/core/Object.h"

namespace kn::physics {

// World = parent world · (translate · rotate · scale), as Transform computes it.
Pose worldPose(const Object& object) {
    const Transform& t = object.transform();
    if (!object.parent()) return {t.localPosition, t.localRotation, t.localScale};
    Pose parent = worldPose(*object.parent());
    return {parent.position + parent.rotation * (parent.scale * t.localPosition),
            glm::normalize(parent.rotation * t.localRotation), parent.scale * t.localScale};
}

Pose setWorldPose(Object& object, Vec3 position, Quat rotation) {
    Transform& t = object.transform();
    if (Object* parent = object.parent()) {
        Pose p = worldPose(*parent);
        Quat inv = inverse(p.rotation);
        t.localPosition = (inv * (position - p.position)) / p.scale;
        t.localRotation = glm::normalize(inv * rotation);
        // As worldPose composes it, without walking up the parents again.
        return {p.position + p.rotation * (p.scale * t.localPosition), glm::normalize(p.rotation * t.localRotation),
                p.scale * t.localScale};
    }
    t.localPosition = position;
    t.localRotation = glm::normalize(rotation);
    return {t.localPosition, t.localRotation, t.localScale};
}

}  // namespace kn::physics
