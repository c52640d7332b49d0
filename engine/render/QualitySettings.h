#pragma once
// The graphics quality levels. Each level changes what a frame really costs:
//   0: no shadows, no multisampling, a quarter of each particle system's particles;
//   1: a 1024² shadow map, no multisampling, half the particles;
//   2: a 2048² shadow map, 4× multisampling, every particle.
namespace kn {

struct QualitySettings {
    int level = 2;
    bool shadows = true;
    int shadowMapSize = 2048;      // texels per side
    int msaaSamples = 4;           // 0: none
    float particleBudget = 1.0f;   // share of each particle system's maxParticles allowed alive
    float shadowDistance = 40;     // m from the camera that shadows reach
};

constexpr int kQualityLevels = 3;

// The settings of a level; levels outside 0..2 are clamped into it.
QualitySettings qualityForLevel(int level);

}  // namespace kn
