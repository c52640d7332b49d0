#include "game/fighter/RootYield.h"

#include <algorithm>

float RootYield::maximumForce(bool gettingUp, bool atRest, kn::Vec3 pelvisUp, kn::Vec3 pelvisVelocity, float h) {
    const bool slow = glm::length(kn::Vec2(pelvisVelocity.x, pelvisVelocity.z)) < restSpeed;
    if (!atRest) restedFor = 0;
    else if (slow) restedFor += h;
    if (!std::isfinite(restForce)) return INFINITY;

    const bool upright = pelvisUp.y >= std::cos(holdTilt * kn::kDegToRad);
    const bool holds = gettingUp || (upright && (!atRest || restedFor < restAfter));
    if (holds) return INFINITY;

    // The weight's lever grows with the sine of the tilt; beyond lying flat it stays whole.
    const float tipping = pelvisUp.y < 0 ? 1.0f : std::sqrt(std::max(0.0f, 1 - pelvisUp.y * pelvisUp.y));
    return restForce + perTilt * tipping;
}
