#pragma once
// A fight that plays itself (--autoplay): the simple AI drives the player's fighter as it
// drives every opponent, so that a run needs no input.
namespace kn {
class Engine;
}

// From now on, in every scene, the fighter tagged "Player" is driven by the simple AI.
void enterAutoplay(kn::Engine& engine);
