#pragma once
// Clears a defeated opponent from the arena some seconds after its death, once its pick-up has
// dropped. Without it every opponent of an unlimited level would lie in the arena for the rest
// of the match, and the physics would carry a growing pile of bodies.
#include "engine/core/Component.h"

class KT_State;

class DefeatedOpponentRemover : public kn::Component {
public:
    float removeAfter = 8;  // s of game time the body lies before it goes

    void onLateUpdate() override;

private:
    bool scheduled = false;
};
