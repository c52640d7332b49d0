#pragma once
// The conventions every formula of the game is written in, in one place.
//   World axes: x right, y up, z forward (a look rotation turns +z onto the forward vector).
//   E(x, y, z) = Ry(y) · Rx(x) · Rz(z), angles in degrees: about z first, then x, then y.
//   A * B applies B first.
//   Slerp factors are clamped to 0..1.
//   The vector slerp turns the direction and interpolates the length linearly.
//   A vector is zero when its squared length is below 1e-10.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace kn {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDegToRad = kPi / 180.0f;
constexpr float kRadToDeg = 180.0f / kPi;
constexpr float kZeroSquaredLength = 1e-10f;

const Vec3 kRight{1, 0, 0};
const Vec3 kUp{0, 1, 0};
const Vec3 kForward{0, 0, 1};
const Quat kIdentity{1, 0, 0, 0};

// Rotation from Euler angles in degrees, applied about z, then x, then y.
Quat E(float x, float y, float z);
inline Quat E(Vec3 degrees) { return E(degrees.x, degrees.y, degrees.z); }
// The Euler angles (degrees, each in [0, 360)) that E turns back into q.
Vec3 eulerAngles(Quat q);

Quat angleAxis(float degrees, Vec3 axis);
Quat inverse(Quat q);
// Angle in degrees between two rotations (0..180).
float angleBetween(Quat a, Quat b);
// Unsigned angle in degrees between two directions (0..180); 0 when either is zero.
float angleBetween(Vec3 a, Vec3 b);
float signedAngle(Vec3 from, Vec3 to, Vec3 axis);

// Spherical interpolation with t clamped to 0..1, the short way round.
Quat slerp(Quat a, Quat b, float t);
// Turns direction a towards b by t (clamped) and blends the lengths linearly.
Vec3 slerp(Vec3 a, Vec3 b, float t);
float lerp(float a, float b, float t);  // t clamped to 0..1
Vec3 lerp(Vec3 a, Vec3 b, float t);     // t clamped to 0..1

// The rotation that turns +z onto forward and +y as near to up as it can; identity for a zero forward.
Quat lookRotation(Vec3 forward, Vec3 up = kUp);
// The smallest rotation taking direction from onto direction to.
Quat fromToRotation(Vec3 from, Vec3 to);
// Rotation turning a towards b by at most maxDegrees.
Quat rotateTowards(Quat a, Quat b, float maxDegrees);

bool isZero(Vec3 v);
bool isZero(Vec2 v);
// The unit vector along v, or zero when v is zero.
Vec3 normalizedOrZero(Vec3 v);
Vec3 clampLength(Vec3 v, float maxLength);
Vec2 clampLength(Vec2 v, float maxLength);
// v with its component along normal removed.
Vec3 projectOnPlane(Vec3 v, Vec3 normal);
float moveTowards(float current, float target, float maxDelta);
Vec3 moveTowards(Vec3 current, Vec3 target, float maxDelta);
float clamp01(float v);
// Short way for angles in degrees: the difference b - a wrapped to [-180, 180).
float deltaAngle(float a, float b);

}  // namespace kn
