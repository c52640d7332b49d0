#pragma once
// A fighter's motor layer: movement, facing, jumping, kneeling, head tracking, reaching and
// strikes. Declared here with the fields the fighter body and the input sources read and the
// head-tracking list the hit points and the spawner edit; the behaviour that sets the rest
// comes with the controller's own work.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

#include <vector>

namespace kn {
class Object;
}

class KT_Controller : public kn::Component {
public:
    kn::Vec3 moveDir{0};  // input direction: a horizontal unit vector, or zero
    bool running = false;
    bool jumping = false;
    bool kneeling = false;
    bool headTracking = false;
    bool reachingLeft = false;
    bool reachingRight = false;
    bool reaching = false;  // the torso bends with a reach
    bool punching = false;  // some punch is being charged
    bool kicking = false;   // some kick is being charged

    // --- head tracking ---
    float headTrackDistance = 5;  // m: a target nearer than this is looked at; also the AI's approach range
    std::vector<kn::Ref<kn::Object>> headTrackContainer;  // candidates: opponents' heads, free weapons
    kn::Ref<kn::Object> trackObject;  // the nearest candidate of the last physics step

    // Appends a candidate (duplicates allowed).
    void AddGo(kn::Object* headz);
    // Removes the first occurrence of a candidate; nothing when it is not listed.
    void RemoveGo(kn::Object* headz);
};
