#pragma once
// Named animation states for a user-interface element, played by name: a label's "Scored"
// pulse, a panel sliding in. A state animates the element's scale and the fade of its graphics
// over its duration, holding the last values when it ends (or repeating, if it loops).
#include "engine/core/Component.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace kn {

struct UiAnimation {
    struct Key {
        float time;   // seconds from the start of the state
        float value;
    };
    float duration = 1;    // seconds
    bool loop = false;
    std::vector<Key> scale;  // uniform scale of the element; no keys: left as it is
    std::vector<Key> alpha;  // fade of the element's graphics; no keys: left as it is

    // The value of a track at time t: linear between keys, held before the first and after
    // the last.
    static float sample(const std::vector<Key>& track, float t);
    // Grows to peakScale and settles back, brightening from dim: a "you scored" pop.
    static UiAnimation pulse(float duration = 0.45f, float peakScale = 1.35f);
};

class Animator : public Component {
public:
    std::map<std::string, UiAnimation, std::less<>> states;
    bool unscaledTime = false;  // keep playing while the game is paused

    // Starts the state from its beginning; an unknown name is reported once and ignored.
    void play(std::string_view state);
    const std::string& currentState() const { return current_; }
    // A state is running and has not reached its end (a looping state never does).
    bool isPlaying() const;

    void onUpdate() override;

private:
    void apply(const UiAnimation& animation, float t);
    std::string current_;
    float elapsed_ = 0;
    std::vector<std::string> reported_;
};

}  // namespace kn
