#pragma once
// The shapes the game is drawn with, built at start-up instead of read from files. Each is
// centred on its own origin, with sizes in metres; they match the physics colliders of the
// same name and parameters.
#include "engine/render/Mesh.h"

#include <memory>

namespace kn {

namespace primitives {

std::shared_ptr<const Mesh> box(Vec3 size);
std::shared_ptr<const Mesh> sphere(float radius, int segments = 24);
// Along axis (0 x, 1 y, 2 z); height is the whole length, caps included (at least 2 radii).
std::shared_ptr<const Mesh> capsule(float radius, float height, int axis = 1, int segments = 24);
std::shared_ptr<const Mesh> cylinder(float radius, float height, int axis = 1, int segments = 24);
// In the x-z plane, facing +y.
std::shared_ptr<const Mesh> plane(Vec2 size);

}  // namespace primitives

}  // namespace kn
