#pragma once
// Delayed calls and timed sequences. Both belong to a component and die with it; sequences
// also stop when their component's object is deactivated. Seconds are scaled game seconds,
// so a time scale of 0 holds them.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace kn {

class Time;

class Scheduler {
public:
    explicit Scheduler(const Time& time) : time_(time) {}
    ~Scheduler();

    void invoke(Component& owner, std::function<void()> call, float delay);
    void start(Component& owner, Sequence sequence);
    void stopSequences(const Component& owner);

    // The frame loop's resume points.
    void runDue();                 // delayed calls and Seconds or NextFrame waits that are due
    void resumePhysicsStep();      // after each world step
    void resumeEndOfFrame();       // after drawing
    // Frame and step counters, so that a wait begun during a pass is not ended by that pass.
    void beginFrame() { ++frame_; }
    void beginPhysicsStep() { ++step_; }

    std::uint64_t frame() const { return frame_; }
    std::uint64_t step() const { return step_; }

private:
    struct DelayedCall {
        Ref<Component> owner;
        std::function<void()> call;
        double due;
        std::uint64_t order;
    };
    struct Running {
        Ref<Component> owner;
        Sequence::Handle handle;
    };
    // Resumes h once; true while it still has work to do.
    bool resume(Sequence::Handle h);
    void resumeWhere(Wait kind, bool (*due)(const Sequence::promise_type&, const Scheduler&));
    void dropStopped();

    const Time& time_;
    std::vector<DelayedCall> calls_;
    std::vector<Running> running_;
    std::uint64_t frame_ = 0;
    std::uint64_t step_ = 0;
    std::uint64_t nextOrder_ = 0;
};

}  // namespace kn
