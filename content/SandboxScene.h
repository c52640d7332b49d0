#pragma once
// The sandbox arena: a lit floor with open edges, a ledge to drop from, and fighters standing
// on both. The place to watch a fighter stand, fall, get up and take a push.
#include "engine/core/Math.h"
#include "engine/core/Scene.h"

// Where the sandbox puts things, for scripts and tests.
namespace sandbox {
constexpr const char* kName = "Sandbox";
constexpr kn::Vec3 kFloorSize{16, 0.4f, 16};  // its top at y = 0
constexpr kn::Vec3 kLedgeSize{3, 2, 3};       // a block standing on the floor
constexpr kn::Vec3 kLedgeCentre{-5.5f, 1, 0};
constexpr float kLedgeTop = kLedgeCentre.y + kLedgeSize.y / 2;
// The fighters: the player's, an opponent beside it, and one at the ledge's edge (+x side).
constexpr kn::Vec3 kPlayerSpot{0.8f, 0, 0};
constexpr kn::Vec3 kOpponentSpot{2.6f, 0, 0};
constexpr kn::Vec3 kLedgeSpot{-4.55f, kLedgeTop, 0};
constexpr const char* kPlayerName = "Player";
constexpr const char* kOpponentName = "Opponent";
constexpr const char* kLedgeFighterName = "Ledge_Fighter";
}  // namespace sandbox

void buildSandbox(kn::Scene& scene);
