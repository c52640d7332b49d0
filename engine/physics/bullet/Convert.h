/*
 * Copies vectors, rotations and poses component by component, with no change of axes or scale;
 * Bullet's quaternion takes w last, Quat's constructor takes it first.
 */
#pragma once
// Between our math types and Bullet's.
#include "engine/core/Math.h"

#include <LinearMath/btTransform.h>

namespace kn::physics {

inline btVector3 toBt(Vec3 v) { return {v.x, v.y, v.z}; }
inline btQuaternion toBt(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline btTransform toBt(Vec3 position, Quat rotation) { return btTransform(toBt(rotation), toBt(position)); }
inline Vec3 toKn(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline Quat toKn(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }

}  // namespace kn::physics
