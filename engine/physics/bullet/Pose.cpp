/*
 * Works out world poses by climbing to the topmost object and composing each local pose with its
 * parent's on the way back, and turns a wanted world pose into a local one. ParentPoses keeps the
 * pose of the last parent asked for, so it helps most when objects that share a parent come one
 * after another. PoseChain keeps copies of local poses instead, and tells whether a world pose
 * worked out earlier still holds.
 */
#include "engine/physics/bullet/Pose.h"

#include "engine/core/Object.h"

#include <cstring>

namespace kn::physics {

namespace {

// World = parent world · (translate · rotate · scale), as Transform computes it.
Pose composed(const Pose& parent, const Transform& t) {
    return {parent.position + parent.rotation * (parent.scale * t.localPosition),
            glm::normalize(parent.rotation * t.localRotation), parent.scale * t.localScale};
}

Pose topPose(const Transform& t) { return {t.localPosition, t.localRotation, t.localScale}; }

// Bit for bit, which is quicker than comparing the numbers and as sure: the same bits give the
// same world pose.
template <class T>
bool sameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

}  // namespace

Pose worldPose(const Object& object) {
    const Transform& t = object.transform();
    if (!object.parent()) return topPose(t);
    return composed(worldPose(*object.parent()), t);
}

const Pose& ParentPoses::parentOf(const Object& object) {
    // Only the pointer is compared, so a kept parent that moves goes on giving its old pose here.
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

void PoseChain::record(const Object& object) {
    count_ = 0;
    int count = 0;
    for (const Object* o = &object; o; o = o->parent()) {
        // Returning with count_ still 0 leaves nothing recorded: a chain of six objects fits, a
        // seventh ends here.
        if (count == kDeepest) return;
        const Transform& t = o->transform();
        links_[std::size_t(count++)] = {o, t.localPosition, t.localRotation, t.localScale};
    }
    count_ = count;
}

bool PoseChain::unchanged(const Object& object) const {
    if (count_ == 0) return false;
    const Object* o = &object;
    for (int i = 0; i < count_; ++i, o = o->parent()) {
        const Link& link = links_[std::size_t(i)];
        // Also catches a chain that has become shorter: o is then null, which no recorded object
        // is.
        if (o != link.object) return false;
        const Transform& t = o->transform();
        if (!sameBits(t.localPosition, link.position) || !sameBits(t.localRotation, link.rotation) ||
            !sameBits(t.localScale, link.scale))
            return false;
    }
    return o == nullptr;  // and no parent above the chain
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
    // Undoes composed: under an unrotated parent at x = 10 with scale 2, a wanted x of 16 gives
    // (16 - 10) / 2 = 3.
    t.localPosition = (inv * (position - p.position)) / p.scale;
    t.localRotation = glm::normalize(inv * rotation);
    return composed(p, t);
}

}  // namespace kn::physics
