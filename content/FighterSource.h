#pragma once
// What the game tells the runner about its fighters, for the run report: the runner sits above
// the game and takes a function (see BuildList.h) that lists, each time it is called, every
// fighter of the running scene.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace kn {
class Engine;
class Object;
}

struct FighterStatus {
    std::string name;
    bool player = false;      // the fighter the player controls
    bool alive = true;
    bool active = true;       // its controls act
    bool balanced = true;     // standing on its balance, not loose or getting up
    bool knockedOut = false;
    float hp = 0;             // hit points left
    float lean = 0;           // m: horizontal distance of its centre of mass from its balance check point
    float maxJointGapMm = 0;  // the widest any of its joints' anchors have opened so far
    bool offBalance = false;  // leaning past its catching distance: the catching pose and steps
    enum class Step { None, Left, Right } stepping = Step::None;  // the leg whose step is under way
    float stepLift = NAN;     // m: the stepping foot's lowest point above the ground below it
    float feetLift = NAN;     // m, while getting up (active, not balanced): the same for the lower of the two feet: above 0, both are off the ground
    bool bodiesFinite = true; // every part's position and velocity is a number
    // Its blows so far: reactions taken, the hit points they cost, knock-outs taken, and the
    // fastest contact of its fists and shoes on another fighter (m/s).
    int hitsTaken = 0;
    float damageTaken = 0;
    int knockouts = 0;
    float maxStrikeSpeed = 0;
    std::vector<std::string> severed;  // the parts cut off it, in the order they were cut
    kn::Object* root = nullptr;  // the root part: its position and tilt are reported
};

using FighterSource = std::function<std::vector<FighterStatus>(kn::Engine&)>;

// Knocks out the fighter a part belongs to, as a knock-out blow would; false when the part is
// no fighter's.
using FighterKnockOut = std::function<bool(kn::Object& part)>;

// Cuts a part off the fighter it belongs to, as a severing blow would; false when the object is
// no fighter's part that can be cut off.
using FighterSever = std::function<bool(kn::Object& part)>;
