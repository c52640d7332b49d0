#include "engine/core/Transform.h"

#include "engine/core/Object.h"

#include <glm/gtc/matrix_transform.hpp>

namespace kn {

const Transform* Transform::parentTransform() const {
    Object* parent = owner_.parent();
    return parent ? &parent->transform() : nullptr;
}

Vec3 Transform::position() const {
    const Transform* p = parentTransform();
    return p ? p->transformPoint(localPosition) : localPosition;
}

Quat Transform::rotation() const {
    const Transform* p = parentTransform();
    return p ? glm::normalize(p->rotation() * localRotation) : localRotation;
}

Vec3 Transform::lossyScale() const {
    const Transform* p = parentTransform();
    return p ? p->lossyScale() * localScale : localScale;
}

Vec3 Transform::transformPoint(Vec3 local) const {
    return position() + rotation() * (lossyScale() * local);
}

Vec3 Transform::inverseTransformPoint(Vec3 world) const {
    return (inverse(rotation()) * (world - position())) / lossyScale();
}

void Transform::setPosition(Vec3 world) {
    const Transform* p = parentTransform();
    localPosition = p ? p->inverseTransformPoint(world) : world;
}

void Transform::setRotation(Quat world) {
    const Transform* p = parentTransform();
    localRotation = glm::normalize(p ? inverse(p->rotation()) * world : world);
}

void Transform::setPose(Vec3 worldPosition, Quat worldRotation) {
    setPosition(worldPosition);
    setRotation(worldRotation);
}

Mat4 Transform::localToWorld() const {
    Mat4 m = glm::translate(Mat4(1), position()) * glm::mat4_cast(rotation());
    return glm::scale(m, lossyScale());
}

}  // namespace kn
