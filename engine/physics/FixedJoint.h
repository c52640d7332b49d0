#pragma once
// Holds its body where it is relative to the connected body (or the world): no relative
// motion at all, until the break force is exceeded.
#include "engine/physics/Joint.h"

namespace kn {

class FixedJoint : public Joint {
protected:
    Quat localFrameRotation() const override { return kIdentity; }
};

}  // namespace kn
