#pragma once
// What a fighter's controller (KT_Controller) tells the rest of the fighter: the movement it
// asks for, the reaches and strikes it charges, and whom the head looks at. The balance, the
// gait, the camera and the hit points read these; they live with the fighter, so that the body
// reads its controller without depending on it. The controller derives from this and fills it.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

#include <vector>

namespace kn {
class Object;
}

class ControllerFlags : public kn::Component {
public:
    // --- movement ---
    kn::Vec3 moveDir{0};  // input direction: a horizontal unit vector, or zero
    bool running = false;
    bool jumping = false;   // a push is in progress
    bool kneeling = false;  // mirrors the kneel input while active

    // --- head tracking ---
    float headTrackDistance = 5;  // m: a target nearer than this is looked at; also the AI's approach range
    std::vector<kn::Ref<kn::Object>> headTrackContainer;  // candidates: opponents' heads, free weapons
    bool headTracking = false;    // a candidate is in range and active
    kn::Ref<kn::Object> trackObject;  // the nearest candidate of the last physics step

    // --- reach and strikes ---
    bool reachingLeft = false;
    bool reachingRight = false;
    bool reaching = false;  // the torso bends with a reach
    bool punching = false;  // some punch is being charged
    bool kicking = false;   // some kick is being charged
    bool striking = false;  // a strike is charged, or thrown and its limb not yet given its drive back

    // --- grabbing ---
    bool holding = false;  // a hand holds a grab joint

    // Appends a candidate (duplicates allowed).
    void AddGo(kn::Object* headz);
    // Removes the first occurrence of a candidate; nothing when it is not listed.
    void RemoveGo(kn::Object* headz);
};
