#pragma once
// Timed sequences: C++20 coroutines that a component starts and the engine resumes.
//
//   kn::Sequence Fighter::getUp() {
//       co_await kn::waitSeconds(0.5f);   // scaled game seconds
//       co_await kn::nextFrame();         // after the next frame's updates
//       co_await kn::nextPhysicsStep();   // after the next world step and its reports
//       co_await kn::endOfFrame();        // after this frame's drawing
//   }
//
// A sequence stops when the component that started it is destroyed or its object is deactivated.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

namespace kn {

enum class Wait { None, Seconds, NextFrame, EndOfFrame, PhysicsStep };

class Sequence {
public:
    struct promise_type {
        Wait wait = Wait::None;
        double until = 0;            // game time a Seconds wait ends
        std::uint64_t since = 0;     // frame or step counter when the wait began

        Sequence get_return_object() { return Sequence(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Sequence() = default;
    explicit Sequence(Handle h) : handle_(h) {}
    Sequence(Sequence&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Sequence& operator=(Sequence&& other) noexcept {
        if (this != &other) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Sequence(const Sequence&) = delete;
    ~Sequence() {
        if (handle_) handle_.destroy();
    }

    Handle release() { return std::exchange(handle_, {}); }

private:
    Handle handle_;
};

// What a sequence waits for; the scheduler reads it from the promise when it suspends.
struct SequenceWait {
    Wait kind;
    float seconds = 0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

inline SequenceWait waitSeconds(float seconds) { return {Wait::Seconds, seconds}; }
inline SequenceWait nextFrame() { return {Wait::NextFrame}; }
inline SequenceWait endOfFrame() { return {Wait::EndOfFrame}; }
inline SequenceWait nextPhysicsStep() { return {Wait::PhysicsStep}; }

}  // namespace kn
