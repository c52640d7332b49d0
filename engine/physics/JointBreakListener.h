#pragma once

namespace kn {

// A component that also derives from this hears when a joint on its object breaks, in the
// step in which it breaks (the joint component is destroyed at the end of that frame).
class JointBreakListener {
public:
    virtual ~JointBreakListener() = default;
    // force: the constraint force (N) or torque (N·m) that exceeded its limit.
    virtual void onJointBreak(float force) = 0;
};

}  // namespace kn
