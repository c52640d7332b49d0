#pragma once
// What every surface is made of. Bullet takes a contact's friction as the product of its two
// objects' frictions, so each object carries the square root of the friction a contact should
// have: 0.6, the usual coefficient of shoes on a floor.
#include <LinearMath/btScalar.h>

namespace kn::physics {

constexpr btScalar kContactFriction = 0.6f;
constexpr btScalar kSurfaceFriction = 0.7745967f;  // sqrt(kContactFriction)

}  // namespace kn::physics
