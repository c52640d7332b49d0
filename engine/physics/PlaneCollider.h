#pragma once
#include "engine/physics/Collider.h"

namespace kn {

// An endless static floor or wall: the half-space below the plane through the object's
// origin (plus center) with the object's local normal. Static only: on a body it is refused.
class PlaneCollider : public Collider {
public:
    Vec3 normal{0, 1, 0};  // local, need not be unit length
    Vec3 center{0};        // m, local: a point of the plane

    ColliderGeometry geometry() const override;
};

}  // namespace kn
