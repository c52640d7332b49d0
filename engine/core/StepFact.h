#pragma once
// A fact of one physics step that several components read, such as whether a fighter stands on
// the ground: worked out by the first reader among the step's handlers and read from there by
// the others. The world does not move between the handlers, so every reader gets what it would
// have worked out itself. Outside the handlers (a frame handler, a contact report after the
// world step, a test between frames) the world may have moved, and it is worked out anew.
#include "engine/core/Engine.h"

#include <cstdint>

namespace kn {

template <class T>
class StepFact {
public:
    template <class WorkOut>
    const T& get(const Engine& engine, WorkOut&& workOut) {
        const std::uint64_t step = engine.physicsStepCount() + 1;  // the step now running, from 1
        if (!engine.inStepHandlers() || step_ != step) {
            value_ = workOut();
            step_ = engine.inStepHandlers() ? step : 0;
        }
        return value_;
    }

private:
    T value_{};
    std::uint64_t step_ = 0;  // the step whose handlers value_ holds for; 0: none
};

}  // namespace kn
