#include "engine/core/Time.h"

#include <algorithm>

namespace kn {

void Time::beginFrame(float unscaledSeconds) {
    unscaledDeltaTime_ = std::clamp(unscaledSeconds, 0.0f, kMaxFrameTime);
    deltaTime_ = unscaledDeltaTime_ * timeScale_;
    // An exponential average over roughly the last five frames.
    smoothDeltaTime_ += (deltaTime_ - smoothDeltaTime_) * 0.2f;
    time_ += deltaTime_;
    unscaledTime_ += unscaledDeltaTime_;
}

}  // namespace kn
