#pragma once
// The fighters of the running scene, for the runner's report and its knock-out and sever
// commands.
#include "content/FighterSource.h"

#include <cstdint>
#include <map>
#include <vector>

namespace kn {
class Collider;
class Engine;
class Joint;
class RigidBody;
}
class KT_State;

// Every fighter with a state, in scene order. It runs every frame of a reported run, so what it
// finds under each fighter (its joints, bodies and feet's colliders) is kept until the scene's
// hierarchy next changes.
class FighterLister {
public:
    std::vector<FighterStatus> operator()(kn::Engine& engine);

private:
    struct Parts {
        std::vector<const kn::Joint*> joints;
        std::vector<const kn::RigidBody*> bodies;
        std::vector<const kn::Collider*> footLeft, footRight;
    };
    const Parts& partsOf(const KT_State& state);

    const kn::Engine* engine_ = nullptr;
    std::uint64_t revision_ = 0;
    std::map<const KT_State*, Parts> parts_;
};

// Knocks out the fighter whose tree holds the part.
bool knockOutFighter(kn::Object& part);

// Cuts the part off its fighter through the part's impact sensor, as a severing blow does.
bool severFighterPart(kn::Object& part);
