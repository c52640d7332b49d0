#pragma once
// The two physics layers of the fighters' body parts: the player's fighter uses "Kinetra", the
// opponents "Kinetra (Other)". Layer names are settings of the whole game; these two are the
// first of the game's own layers, 8 and 9.

// Names the two layers unless they carry their names already.
void nameFighterLayers();

// The layer of a fighter's body parts, naming the layers first if need be.
int fighterLayer(bool player);
