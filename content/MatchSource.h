#pragma once
// What the game tells the runner about the match being played, for the run report and for
// --autoplay, which ends a run a few seconds after the match is decided.
#include <functional>
#include <optional>

namespace kn {
class Engine;
}

struct MatchStatus {
    int level = 0;        // the level being fought
    int totalWaves = 0;
    int currentWave = 0;
    bool won = false;     // the win panel is up
    bool lost = false;    // the player's fighter is dead
    int score = 0;        // the match score
    int gold = 0;         // the gold in the store now
};

// None while the running scene holds no match.
using MatchSource = std::function<std::optional<MatchStatus>(kn::Engine&)>;
