/*
 * Plays keyed tracks onto an element's scale and fade. play() picks a state, rewinds elapsed_ and
 * shows the first values; onUpdate() moves elapsed_ on and shows the values for the new time. Both
 * write through apply(). Once a state that does not loop has ended, updates write nothing more.
 */
#include "engine/ui/Animator.h"

#include "engine/core/Engine.h"
#include "engine/ui/Graphic.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace kn {

float UiAnimation::sample(const std::vector<Key>& track, float t) {
    if (track.empty()) return 1;
    if (t <= track.front().time) return track.front().value;
    // Keys must be in time order. The first one at or after t closes the span: between (0.3, 2)
    // and (1, 1), t = 0.65 gives 2 - 0.35 / 0.7 = 1.5.
    for (std::size_t i = 1; i < track.size(); ++i) {
        const Key& a = track[i - 1];
        const Key& b = track[i];
        if (t <= b.time) return b.time > a.time ? a.value + (b.value - a.value) * (t - a.time) / (b.time - a.time) : b.value;
    }
    return track.back().value;
}

UiAnimation UiAnimation::pulse(float duration, float peakScale) {
    UiAnimation a;
    a.duration = duration;
    // With the default arguments the peak of 1.35 comes at 0.135 s, and the alpha track is full at
    // 0.09 s and stays there.
    a.scale = {{0, 1}, {duration * 0.3f, peakScale}, {duration, 1}};
    a.alpha = {{0, 0.5f}, {duration * 0.2f, 1}};
    return a;
}

void Animator::play(std::string_view state) {
    // An unknown name returns before current_ changes, so the state already playing carries on.
    if (!states.contains(state)) {
        if (std::find(reported_.begin(), reported_.end(), state) == reported_.end()) {
            reported_.emplace_back(state);
            std::fprintf(stderr, "kinetra: the animator of %s has no state \"%.*s\"\n", object().path().c_str(), int(state.size()),
                         state.data());
        }
        return;
    }
    current_ = state;
    elapsed_ = 0;
    // Applied at once, so that the element does not keep its old look until the next update.
    apply(states.find(state)->second, 0);
}

bool Animator::isPlaying() const {
    auto it = states.find(current_);
    return it != states.end() && (it->second.loop || elapsed_ < it->second.duration);
}

void Animator::onUpdate() {
    auto it = states.find(current_);
    if (it == states.end()) return;
    const UiAnimation& animation = it->second;
    if (!animation.loop && elapsed_ >= animation.duration) return;  // holding its last values
    elapsed_ += unscaledTime ? engine().time().unscaledDeltaTime() : engine().time().deltaTime();
    // A loop of 0.5 s at 1.2 s elapsed shows time 0.2. A zero duration takes the other branch,
    // since fmod by zero gives NaN. Without a loop the time is capped, so the last step lands
    // exactly on the end values.
    float t = animation.loop && animation.duration > 0 ? std::fmod(elapsed_, animation.duration) : std::min(elapsed_, animation.duration);
    apply(animation, t);
}

void Animator::apply(const UiAnimation& animation, float t) {
    if (!animation.scale.empty()) {
        float s = UiAnimation::sample(animation.scale, t);
        // Replaces the element's scale outright, with depth fixed at 1; a scale set elsewhere is
        // not multiplied in.
        transform().localScale = Vec3(s, s, 1);
    }
    if (!animation.alpha.empty()) {
        float a = UiAnimation::sample(animation.alpha, t);
        for (Graphic* g : object().getComponents<Graphic>()) g->fade = a;
    }
}

}  // namespace kn
