#pragma once
// One run of the game, window or headless: sets up the engine and its modules, loads the
// scene, plays the script, runs frames until the time is up or the window closes, and leaves
// the pictures and the report asked for.
#include "content/FighterSource.h"
#include "content/MatchSource.h"
#include "content/PropSource.h"
#include "app/Options.h"

#include <functional>

namespace kn {
class Engine;
}

struct Game {
    // Adds the game's scenes to the build list.
    std::function<void(kn::Engine&)> addScenes;
    // Lists the fighters for the report; none before the game has fighters.
    FighterSource fighters;
    // Lists the loose props for the report.
    PropSource props;
    // Knocks out a fighter (the script's knockout command); none before the game has fighters.
    FighterKnockOut knockOut;
    // Cuts a part off a fighter (the script's sever command), and the names its PART may take.
    FighterSever sever;
    std::vector<std::string> severableParts;
    // The match being played, for the report; an autoplayed run ends a few seconds after it is
    // decided.
    MatchSource match;
    // Hands the player's fighter to the phone's on-screen controls (--mobile).
    std::function<void(kn::Engine&)> enterMobileMode;
    // Hands the player's fighter to the simple AI (--autoplay).
    std::function<void(kn::Engine&)> enterAutoplay;
    // Renders the pose gallery into a folder (--poses); false with the reason in error.
    std::function<bool(kn::Engine&, const std::string& dir, std::string& error)> renderPoses;
};

// The process's exit status: 0 done, 1 a failure during the run, 2 a bad command line or
// script (nothing was simulated).
int runGame(const RunOptions& options, const Game& game);
