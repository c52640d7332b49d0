#pragma once
// The fighters of the running scene, for the runner's report and its knock-out and sever
// commands.
#include "content/FighterSource.h"

#include <vector>

namespace kn {
class Engine;
}

// Every fighter with a state, in scene order.
std::vector<FighterStatus> listFighters(kn::Engine& engine);

// Knocks out the fighter whose tree holds the part.
bool knockOutFighter(kn::Object& part);

// Cuts the part off its fighter through the part's impact sensor, as a severing blow does.
bool severFighterPart(kn::Object& part);
