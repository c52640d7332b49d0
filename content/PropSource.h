#pragma once
// What the game tells the runner about its loose props, the bodies on "Objects" that hands grab
// and carry, for the run report: a function that lists, each time it is called, every prop of
// the running scene.
#include <functional>
#include <string>
#include <vector>

namespace kn {
class Engine;
class Object;
}

struct PropStatus {
    std::string name;
    kn::Object* object = nullptr;  // its position is reported
};

using PropSource = std::function<std::vector<PropStatus>(kn::Engine&)>;
