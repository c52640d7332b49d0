/*
 * Describes the plane in local space, with a unit normal that becomes kUp when zero.
 */
#include "engine/physics/PlaneCollider.h"

namespace kn {

ColliderGeometry PlaneCollider::geometry() const {
    ColliderGeometry g;
    g.kind = ColliderGeometry::Kind::Plane;
    g.center = center;
    g.normal = isZero(normal) ? kUp : glm::normalize(normal);
    return g;
}

}  // namespace kn
