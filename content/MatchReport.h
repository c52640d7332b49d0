#pragma once
#include "content/MatchSource.h"

// The match of the running scene: its level manager, the score label, the player's fighter and
// the stored gold.
std::optional<MatchStatus> reportMatch(kn::Engine& engine);
