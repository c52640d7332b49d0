#pragma once
// The game's scenes in build order, what the runner reports of its fighters and props, and how
// its script knocks a fighter out or cuts a part off one.
#include "content/FighterSource.h"
#include "content/MatchSource.h"
#include "content/PropSource.h"

namespace kn {
class Engine;
}

// Adds every scene of the game to the engine's build list. Index 0 is where a run starts
// when no scene is asked for.
void addBuildList(kn::Engine& engine);

// Lists the fighters of the running scene for the run report; empty until the game has
// fighters to list.
FighterSource fighterSource();

// Knocks out a fighter for the runner's script.
FighterKnockOut fighterKnockOut();

// Cuts a part off a fighter for the runner's script, and the names of the parts that can be cut.
FighterSever fighterSever();
std::vector<std::string> severablePartNames();
// Lists the loose props of the running scene for the run report.
PropSource propSource();

// The match of the running scene, for the run report and the end of an autoplayed match.
MatchSource matchSource();
