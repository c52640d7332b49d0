#pragma once
// The gameplay scene, "3. Gameplay": a raised arena with open edges, the chosen character
// against a level of waves of opponents, and the match screen.
#include "engine/core/Math.h"
#include "engine/core/Scene.h"

namespace gameplay {
constexpr const char* kName = "3. Gameplay";
constexpr kn::Vec3 kArenaSize{14, 1, 14};         // its top at y = 0, its edges open
constexpr kn::Vec3 kPlayerSpawn{-1.6f, 0, 0};
constexpr kn::Vec3 kOpponentSpawn{1.6f, 0, 0};    // 3.2 m off: inside the 5 m an AI sees a head at
constexpr kn::Vec3 kResetPoint{0, 2.5f, 0};       // a fighter's pelvis is put back here, above the centre
constexpr kn::Vec3 kCameraStart{0, 1.5f, 5};
}  // namespace gameplay

struct GameplayOptions {
    bool unlimited = false;  // waves never run out and the level is never won
};

void buildGameplay(kn::Scene& scene, const GameplayOptions& options = {});
