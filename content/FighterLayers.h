#pragma once
// The game's own physics layers: the fighters' body parts on "Kinetra" (the player's fighter)
// and "Kinetra (Other)" (opponents), and loose props on "Objects". Layer names are settings of
// the whole game; these are the first of the game's own layers, 8, 9 and 10.
#include "engine/physics/PhysicsLayers.h"

// Names the three layers unless they carry their names already.
void nameFighterLayers();

// The layer of a fighter's body parts, naming the layers first if need be.
int fighterLayer(bool player);

// The layer of props a hand can grab and carry, naming the layers first if need be.
int objectsLayer();

// What a hand grabs: props and bodies on the default layer and on "Objects", and fighters.
kn::LayerMask grabbableLayers();
