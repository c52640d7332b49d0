#pragma once
// The fighters of the running scene, for the runner's report.
#include "content/FighterSource.h"

#include <vector>

namespace kn {
class Engine;
}

// Every fighter with a state, in scene order.
std::vector<FighterStatus> listFighters(kn::Engine& engine);
