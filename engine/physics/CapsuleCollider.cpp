/*
 * Describes the capsule with its fields brought into range: radius 0.5 with height 0.6 yields
 * height 1, and direction 5 becomes 2.
 */
#include "engine/physics/CapsuleCollider.h"

#include <algorithm>
#include <cmath>

namespace kn {

ColliderGeometry CapsuleCollider::geometry() const {
    ColliderGeometry g;
    g.kind = ColliderGeometry::Kind::Capsule;
    g.center = center;
    g.radius = std::abs(radius);
    g.height = std::max(std::abs(height), 2 * g.radius);
    g.direction = std::clamp(direction, 0, 2);
    return g;
}

}  // namespace kn
