#include "engine/core/Random.h"

#include <algorithm>
#include <cmath>

namespace kn {

namespace {
std::uint64_t splitmix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}
std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
}  // namespace

void Random::setSeed(std::uint64_t seed) {
    for (auto& s : s_) s = splitmix(seed);
}

std::uint64_t Random::next() {
    std::uint64_t result = rotl(s_[1] * 5, 7) * 9;
    std::uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = rotl(s_[3], 45);
    return result;
}

int Random::range(int a, int b) {
    if (b <= a) return a;
    std::uint64_t span = std::uint64_t(std::int64_t(b) - a);
    // Multiply-shift maps 32 random bits onto [0, span) without a modulo's bias worth noting.
    std::uint64_t r = (next() >> 32) * span >> 32;
    return int(std::int64_t(a) + std::int64_t(r));
}

float Random::value() {
    // 24 random bits over 2^24 - 1 steps, so that both 0 and 1 can come up.
    return float(next() >> 40) / float((1u << 24) - 1);
}

float Random::range(float a, float b) {
    float x = a + (b - a) * value();
    // Rounding may carry a + (b - a) one step past b; the draw stays inside [a, b].
    return a <= b ? std::clamp(x, a, b) : std::clamp(x, b, a);
}

Vec3 Random::onUnitSphere() {
    float z = range(-1.0f, 1.0f);
    float phi = range(0.0f, 2 * kPi);
    float r = std::sqrt(std::max(0.0f, 1 - z * z));
    return {r * std::cos(phi), r * std::sin(phi), z};
}

Vec3 Random::insideUnitSphere() { return onUnitSphere() * std::cbrt(value()); }

}  // namespace kn
