#pragma once
// A finger on the screen, as seen in this frame.
#include "engine/core/Math.h"

namespace kn {

struct Touch {
    enum class Phase { Began, Moved, Stationary, Ended };
    long long id = 0;   // stays the same while the finger stays down
    Vec2 position{0};   // pixels from the top-left corner of the window
    Vec2 delta{0};      // movement during this frame
    Phase phase = Phase::Began;
};

}  // namespace kn
