#pragma once
// An adaptive low-pass filter over a 3D position, for the follow camera's anchor: its cut-off
// rises with the speed of the input, so that jitter is ignored yet fast motion is kept up with.
//
// Each step, with dt the time since the last one:
//   velocity += Alpha(dt, cutOff) × ((input − position) / dt − velocity)   the speed estimate
//   position += Alpha(dt, frequency × |velocity|) × (input − position)     the smoothed output
// where Alpha(dt, f) = k / (k + 1), k = 2π f dt, is the blend of a first-order low-pass of
// cut-off f Hz. A plain value owned by the camera, which replaces it rather than resetting it.
#include "engine/core/Math.h"

class KT_Stabilizer {
public:
    float frequency = 0.001f;   // cut-off in Hz per m/s of input speed
    static constexpr float cutOff = 1.0f;  // Hz: cut-off of the filter that estimates the speed

    struct State {
        float time = 0;      // s: game time of the last step
        kn::Vec3 position{0};
        kn::Vec3 velocity{0};  // m/s
    };
    State stabilize;

    // The smoothed position for an input stepPos at game time stepTime (s). A step less than
    // 1e-5 s after the last one changes nothing and returns the last position.
    kn::Vec3 Step(float stepTime, kn::Vec3 stepPos);

private:
    static float Alpha(float timeElapsed, float cutoff);
};
