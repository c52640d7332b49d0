/*
 * Describes the box as centre and half extents; a negative size counts as positive.
 */
#include "engine/physics/BoxCollider.h"

namespace kn {

ColliderGeometry BoxCollider::geometry() const {
    ColliderGeometry g;
    g.kind = ColliderGeometry::Kind::Box;
    g.center = center;
    g.halfExtents = glm::abs(size) * 0.5f;
    return g;
}

}  // namespace kn
