#pragma once
// What every arena scene starts with: the stored settings applied, the sun, and the main camera
// (which the player's follow camera then moves, keeping its view direction).
#include "engine/core/Math.h"

namespace kn {
class Scene;
}

void startArenaScene(kn::Scene& scene, kn::Vec3 cameraAt, kn::Vec3 lookingAt, float fieldOfView);
