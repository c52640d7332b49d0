#pragma once
// A half-line: from origin along a unit direction.
#include "engine/core/Math.h"

namespace kn {

struct Ray {
    Vec3 origin{0};
    Vec3 direction{0, 0, 1};
    Vec3 point(float distance) const { return origin + direction * distance; }
};

}  // namespace kn
