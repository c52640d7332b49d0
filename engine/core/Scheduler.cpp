/*
 * Runs delayed calls and resumes coroutines when their wait is over. A co_await stores its kind,
 * counter and end time in the promise through await_suspend; the run and resume methods later
 * compare those with the game time and the frame and step counters. The scheduler owns the handles
 * in running_, and a stopped entry is emptied at once but erased only by dropStopped after a pass.
 */
#include "engine/core/Scheduler.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"

#include <algorithm>

namespace kn {

void SequenceWait::await_suspend(Sequence::Handle h) const noexcept {
    auto& promise = h.promise();
    Engine* engine = Engine::current();
    promise.wait = kind;
    promise.since = kind == Wait::PhysicsStep ? engine->scheduler().step() : engine->scheduler().frame();
    promise.until = engine->time().time() + seconds;
}

Scheduler::~Scheduler() {
    for (auto& r : running_)
        if (r.handle) r.handle.destroy();
}

void Scheduler::invoke(Component& owner, std::function<void()> call, float delay) {
    calls_.push_back({Ref<Component>(owner), std::move(call), time_.time() + delay, nextOrder_++});
}

bool Scheduler::resume(Sequence::Handle h) {
    h.promise().wait = Wait::None;
    h.resume();
    return !h.done();
}

void Scheduler::start(Component& owner, Sequence sequence) {
    Sequence::Handle h = sequence.release();
    if (!h) return;
    // The sequence runs up to its first wait inside this call; one that finishes without waiting
    // is destroyed and never stored.
    if (resume(h)) {
        running_.push_back({Ref<Component>(owner), h});
    } else {
        h.destroy();
    }
}

void Scheduler::stopSequences(const Component& owner) {
    for (auto& r : running_) {
        if (r.handle && r.owner.get() == &owner) {
            r.handle.destroy();
            // Emptied, not erased, so that indices held by a pass in resumeWhere stay valid.
            r.handle = {};
        }
    }
}

// A sequence whose owner is gone or inactive is stopped rather than resumed.
void Scheduler::resumeWhere(Wait kind, bool (*due)(const Sequence::promise_type&, const Scheduler&)) {
    // Sequences started during the pass land beyond count and are left for a later one.
    const std::size_t count = running_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Sequence::Handle h = running_[i].handle;
        if (!h || h.promise().wait != kind || !due(h.promise(), *this)) continue;
        Component* owner = running_[i].owner.get();
        bool keep = owner && owner->object().activeInHierarchy() && resume(h);
        // resume may have started sequences, growing running_; index again.
        if (!keep && running_[i].handle == h) {
            h.destroy();
            running_[i].handle = {};
        }
    }
    dropStopped();
}

void Scheduler::dropStopped() {
    std::erase_if(running_, [](const Running& r) { return !r.handle; });
}

void Scheduler::runDue() {
    // Calls due now, in the order they fall due; calls they schedule wait for a later pass.
    auto notDue = std::stable_partition(calls_.begin(), calls_.end(),
                                        [&](const DelayedCall& c) { return c.due > time_.time(); });
    // Moved out of calls_ before any of them runs, because a call may invoke again and grow that
    // vector.
    std::vector<DelayedCall> due(std::make_move_iterator(notDue), std::make_move_iterator(calls_.end()));
    calls_.erase(notDue, calls_.end());
    std::sort(due.begin(), due.end(), [](auto& a, auto& b) { return a.due != b.due ? a.due < b.due : a.order < b.order; });
    for (auto& c : due)
        if (c.owner) c.call();

    resumeWhere(Wait::Seconds, [](const Sequence::promise_type& p, const Scheduler& s) { return p.until <= s.time_.time(); });
    // A wait begun in frame 7 has since 7 and is due from frame 8, so a sequence resumed just
    // above that now awaits nextFrame is not resumed twice here.
    resumeWhere(Wait::NextFrame, [](const Sequence::promise_type& p, const Scheduler& s) { return p.since < s.frame_; });
}

void Scheduler::resumePhysicsStep() {
    resumeWhere(Wait::PhysicsStep, [](const Sequence::promise_type& p, const Scheduler& s) { return p.since <= s.step_; });
}

void Scheduler::resumeEndOfFrame() {
    resumeWhere(Wait::EndOfFrame, [](const Sequence::promise_type&, const Scheduler&) { return true; });
}

}  // namespace kn
