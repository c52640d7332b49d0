#pragma once
// An object's pose: local position, rotation and scale relative to its parent, and the world
// pose derived from them. World = parent world · (translate · rotate · scale), with scales
// multiplied per axis (no shear).
#include "engine/core/Math.h"

namespace kn {

class Object;

class Transform {
public:
    explicit Transform(Object& owner) : owner_(owner) {}

    Vec3 localPosition{0};
    Quat localRotation = kIdentity;
    Vec3 localScale{1};

    Object& object() const { return owner_; }

    Vec3 position() const;
    Quat rotation() const;
    Vec3 lossyScale() const;
    void setPosition(Vec3 world);
    void setRotation(Quat world);
    void setPose(Vec3 worldPosition, Quat worldRotation);

    Vec3 forward() const { return rotation() * kForward; }
    Vec3 right() const { return rotation() * kRight; }
    Vec3 up() const { return rotation() * kUp; }

    // Between this object's local space and the world.
    Vec3 transformPoint(Vec3 local) const;
    Vec3 inverseTransformPoint(Vec3 world) const;
    Vec3 transformDirection(Vec3 local) const { return rotation() * local; }
    Vec3 inverseTransformDirection(Vec3 world) const { return inverse(rotation()) * world; }
    Mat4 localToWorld() const;

    void translate(Vec3 worldOffset) { setPosition(position() + worldOffset); }
    // Turns the object about a world axis through its own position.
    void rotate(Quat worldTurn) { setRotation(worldTurn * rotation()); }
    void lookAt(Vec3 worldTarget, Vec3 up = kUp) { setRotation(lookRotation(worldTarget - position(), up)); }

    // The world position, rotation and scale together, from one walk up the parents.
    struct WorldPose {
        Vec3 position{0};
        Quat rotation = kIdentity;
        Vec3 scale{1};
        Vec3 transformPoint(Vec3 local) const { return position + rotation * (scale * local); }
        Vec3 inverseTransformPoint(Vec3 world) const { return (inverse(rotation) * (world - position)) / scale; }
    };
    WorldPose worldPose() const;

private:
    const Transform* parentTransform() const;
    Object& owner_;
};

}  // namespace kn
