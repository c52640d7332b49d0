#pragma once
// The sandbox arena: a lit floor with open edges, a ledge to drop from, the player's fighter
// under the follow camera, an opponent that walks up to it, a second opponent on the ledge,
// out of its reach until the player comes near, and loose props to grab and carry. Cut-off
// parts go under "Dismember_Container". F2 shows the controls.
#include "engine/core/Math.h"
#include "engine/core/Scene.h"

// Where the sandbox puts things, for scripts and tests.
namespace sandbox {
constexpr const char* kName = "Sandbox";
constexpr kn::Vec3 kFloorSize{60, 0.4f, 60};  // its top at y = 0; room for a 5 s walk either way
constexpr kn::Vec3 kLedgeSize{3, 2, 3};       // a block standing on the floor
constexpr kn::Vec3 kLedgeCentre{-8, 1, 0};
constexpr float kLedgeTop = kLedgeCentre.y + kLedgeSize.y / 2;
// The fighters: the player's facing +z, an opponent 4.5 m in front of it facing it (inside the
// 5 m at which it sees the player's head, so that it walks up and strikes), and one at the
// ledge's edge (+x side), facing +z, beyond that sight. The opponent's blows drive a player that
// does not fight back along -z, about 0.8 m/s, and so not towards the ledge and into the sight
// of the fighter on it.
constexpr kn::Vec3 kPlayerSpot{0.8f, 0, 0};
constexpr kn::Vec3 kOpponentSpot{0.8f, 0, 4.5f};
constexpr kn::Vec3 kLedgeSpot{-7.05f, kLedgeTop, 0};
constexpr const char* kPlayerName = "Player";
constexpr const char* kOpponentName = "Opponent";
constexpr const char* kLedgeFighterName = "Ledge_Fighter";
// The props: boxes, a ball and a plank, on the player's left towards the camera, out of the way
// of the fights (fighters knocked back land within 2 m) and of a walk away from the camera.
struct Prop {
    const char* name;
    kn::Vec3 centre;
    kn::Vec3 size{0};   // a box
    float radius = 0;   // a ball, when above 0
    float mass = 1;     // kg
    kn::Vec4 colour{1};
};
inline const Prop kProps[] = {
    {"Box", {-3.5f, 0.15f, 2}, {0.3f, 0.3f, 0.3f}, 0, 3, {0.72f, 0.50f, 0.26f, 1}},
    {"Box_Small", {-4.2f, 0.1f, 2}, {0.2f, 0.2f, 0.2f}, 0, 1.5f, {0.80f, 0.62f, 0.34f, 1}},
    {"Ball", {-3.5f, 0.12f, 2.8f}, {0, 0, 0}, 0.12f, 1, {0.90f, 0.82f, 0.20f, 1}},
    {"Plank", {-4.4f, 0.03f, 3}, {1.4f, 0.06f, 0.2f}, 0, 4, {0.55f, 0.38f, 0.22f, 1}},
};
// Where the scene camera starts. The player's follow camera keeps its x and y as the offset
// from the smoothed pelvis and its z distance in front of the fighter, looking back along -z.
constexpr kn::Vec3 kCameraStart{0, 1.5f, 7};

// The sparring floor: the player's fighter facing +x and, an arm's length off (pelvis to
// pelvis), a partner facing it that stands, looks at the player and takes its blows without
// moving or striking back, so that a blow can be thrown, measured and watched alone.
constexpr const char* kSparringName = "Sparring";
constexpr const char* kPartnerName = "Partner";
constexpr float kArmsLength = 0.65f;  // m: a wound-up fist reaches the partner's head from here
}  // namespace sandbox

void buildSandbox(kn::Scene& scene);
void buildSparring(kn::Scene& scene);
