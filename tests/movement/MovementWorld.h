#pragma once
// The fighter world of the body tests, with the player's intent written by the test: the
// keyboard source is switched off (its on-screen mode writes nothing), and the test sets the
// intent fields as a source would.
#include "../fighter/FighterWorld.h"
#include "game/control/KT_Controller.h"
#include "game/control/KT_Inputs.h"

namespace movement_test {

using fighter_test::Fighter;

struct Mover {
    Fighter body;
    KT_Controller& controller;
    KT_Inputs& inputs;

    kn::Vec3 velocity() const { return body.pelvis().velocity(); }
    float horizontalSpeed() const { return glm::length(kn::Vec2(velocity().x, velocity().z)); }
    // The direction the pelvis faces, flattened.
    kn::Vec3 facing() const { return kn::normalizedOrZero(kn::projectOnPlane(body.pelvis().rotation() * kn::kForward, kn::kUp)); }
};

class MovementWorld : public fighter_test::FighterWorld {
protected:
    Mover spawnMover(kn::Vec3 at = kn::Vec3(0), kn::Quat facing = kn::kIdentity,
                     const std::function<void(kn::Object&)>& configure = {}) {
        kn::Template make = [&](kn::Scene& scene) -> kn::Object& {
            kn::Object& built = buildFighter(scene, {});
            built.getComponent<KT_Inputs>()->isMobileMode = true;
            if (configure) configure(built);
            return built;
        };
        kn::Object& root = engine.spawn(make, at, facing);
        Fighter f{root, *root.getComponent<KT_Dependencies>(), *root.getComponent<KT_Player>(),
                  *root.getComponent<KT_State>(), *root.getComponent<KT_Procedural>()};
        return {f, *root.getComponent<KT_Controller>(), *root.getComponent<KT_Inputs>()};
    }
};

}  // namespace movement_test
