#pragma once
// Turns its object steadily about one of its own axes, on scaled time: a paused game stops it.
// Effects use it to carry their emitters round in a circle.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace kn {

class Spin : public Component {
public:
    Vec3 axis = kUp;              // the object's own axis, unit length
    float degreesPerSecond = 360;

    void onUpdate() override;
};

}  // namespace kn
