#pragma once
// Frame time, scaled and unscaled, and the fixed physics step.
#include <algorithm>

namespace kn {

class Time {
public:
    static constexpr float kPhysicsStep = 0.02f;  // seconds of game time per world step
    // Longest unscaled frame the loop accepts, so that a stalled frame cannot demand hundreds
    // of physics steps: at most kMaxFrameTime / kPhysicsStep of them.
    static constexpr float kMaxFrameTime = 0.1f;
    // Largest time scale; larger ones are held to it (and NaN to 0).
    static constexpr float kMaxTimeScale = 100;

    // Seconds this frame took, scaled; inside a physics step handler it is the step length.
    float deltaTime() const { return inPhysicsStep_ ? kPhysicsStep * (timeScale_ > 0 ? 1.0f : 0.0f) : deltaTime_; }
    float unscaledDeltaTime() const { return unscaledDeltaTime_; }
    // Scaled frame time, smoothed over recent frames.
    float smoothDeltaTime() const { return smoothDeltaTime_; }
    float physicsStep() const { return kPhysicsStep; }
    // Game time: the sum of scaled frame time since start-up.
    double time() const { return time_; }
    double unscaledTime() const { return unscaledTime_; }
    float timeScale() const { return timeScale_; }
    void setTimeScale(float scale) { timeScale_ = scale > 0 ? std::min(scale, kMaxTimeScale) : 0; }
    bool inPhysicsStep() const { return inPhysicsStep_; }

    // Called by the frame loop.
    void beginFrame(float unscaledSeconds);
    void setInPhysicsStep(bool inStep) { inPhysicsStep_ = inStep; }
    void advanceFixed() { fixedTime_ += kPhysicsStep; }
    double fixedTime() const { return fixedTime_; }

private:
    float deltaTime_ = 0;
    float unscaledDeltaTime_ = 0;
    float smoothDeltaTime_ = kPhysicsStep;
    double time_ = 0;
    double unscaledTime_ = 0;
    double fixedTime_ = 0;
    float timeScale_ = 1;
    bool inPhysicsStep_ = false;
};

}  // namespace kn
