/*
 * Derives world poses on demand by recursing through the parents, and turns world-space writes
 * back into local values. No world pose is stored, so each getter here repeats the walk; code that
 * needs several parts of the pose should take worldPose() once.
 */
#include "engine/core/Transform.h"

#include "engine/core/Object.h"

#include <glm/gtc/matrix_transform.hpp>

namespace kn {

const Transform* Transform::parentTransform() const {
    Object* parent = owner_.parent();
    return parent ? &parent->transform() : nullptr;
}

// One walk up the parents: each level composes onto the pose of the level above it.
Transform::WorldPose Transform::worldPose() const {
    const Transform* p = parentTransform();
    if (!p) return {localPosition, localRotation, localScale};
    WorldPose pose = p->worldPose();
    // A parent at (10, 0, 0) with scale 2 puts a child at local (1, 0, 0) at world (12, 0, 0).
    // Normalizing keeps rounding errors from building up down a deep hierarchy.
    return {pose.transformPoint(localPosition), glm::normalize(pose.rotation * localRotation), pose.scale * localScale};
}

Vec3 Transform::position() const { return worldPose().position; }
Quat Transform::rotation() const { return worldPose().rotation; }
Vec3 Transform::lossyScale() const { return worldPose().scale; }
Vec3 Transform::transformPoint(Vec3 local) const { return worldPose().transformPoint(local); }
Vec3 Transform::inverseTransformPoint(Vec3 world) const { return worldPose().inverseTransformPoint(world); }

void Transform::setPosition(Vec3 world) {
    const Transform* p = parentTransform();
    // The inverse divides by the parent's world scale, so that must be non-zero on each axis.
    localPosition = p ? p->worldPose().inverseTransformPoint(world) : world;
}

void Transform::setRotation(Quat world) {
    const Transform* p = parentTransform();
    localRotation = glm::normalize(p ? inverse(p->worldPose().rotation) * world : world);
}

void Transform::setPose(Vec3 worldPosition, Quat worldRotation) {
    setPosition(worldPosition);
    setRotation(worldRotation);
}

Mat4 Transform::localToWorld() const {
    WorldPose pose = worldPose();
    Mat4 m = glm::translate(Mat4(1), pose.position) * glm::mat4_cast(pose.rotation);
    return glm::scale(m, pose.scale);
}

}  // namespace kn
