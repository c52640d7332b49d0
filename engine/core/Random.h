#pragma once
// The one seedable random generator. Integer draws are half-open (a <= n < b); float draws
// are closed ([a, b], both ends possible).
#include "engine/core/Math.h"

#include <cstdint>

namespace kn {

class Random {
public:
    explicit Random(std::uint64_t seed = 1) { setSeed(seed); }
    void setSeed(std::uint64_t seed);

    // a <= n < b; a when b <= a.
    int range(int a, int b);
    // a <= x <= b.
    float range(float a, float b);
    // 0 <= x <= 1.
    float value();
    Vec3 insideUnitSphere();
    Vec3 onUnitSphere();

private:
    std::uint64_t next();  // xoshiro256**: the same sequence on every platform
    std::uint64_t s_[4];
};

}  // namespace kn
