#pragma once
// The physics debug view as wire lines: collider shapes coloured by kind (dynamic green,
// kinematic blue, static grey, triggers yellow) and each joint's two frames, with a red line
// between its anchors when they have come apart.
#include "engine/physics/PhysicsDebugView.h"
#include "engine/render/StreamGeometry.h"

#include <vector>

namespace kn {

void appendPhysicsDebugLines(std::vector<ColorVertex>& lines, const PhysicsDebugView& view);

}  // namespace kn
