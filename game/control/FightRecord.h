#pragma once
// What a fighter's blows have done so far, for the run report and the developer overlay: the
// blows it took, the hit points they cost, its knock-outs, its fastest strike, the last contact
// that counted and the parts it lost. Kept on the fighter's root by its impact sensors, those of
// the fighter struck and those of the fighter striking, and by its dismemberment; it steers
// nothing.
#include "engine/core/Component.h"

#include <string>
#include <vector>

class FightRecord : public kn::Component {
public:
    int hitsTaken = 0;         // contacts that drew a reaction
    float damageTaken = 0;     // hit points those reactions took
    int knockouts = 0;         // knock-out blows to the head
    float maxStrikeSpeed = 0;  // m/s: the fastest contact of its fists and shoes on another fighter
    float lastImpactSpeed = 0; // m/s: the last contact that reacted or knocked out
    std::string lastImpactPart;  // the part that contact struck
    std::vector<std::string> severed;  // the parts cut off it, in the order they were cut (KT_Dismemberment)

    // The record on the root of object's tree; none when that tree keeps none.
    static FightRecord* of(const kn::Object& object);
};
