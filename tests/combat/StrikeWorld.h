#pragma once
// Two fighters of the real template face to face, their intent written by the test: the
// striker and the target, each on the on-screen mode that writes nothing by itself. Each tracks
// the other's head, as a match's spawner lists them.
#include "../movement/MovementWorld.h"
#include "game/control/FightRecord.h"
#include "game/fighter/KT_Health.h"

#include <cmath>

namespace combat_test {

using movement_test::Mover;

class StrikeWorld : public movement_test::MovementWorld {
protected:
    // Pelvis to pelvis, m: the target's head within reach of the striker's fist. Wound up, the
    // striker's shoulder stands 0.12 m behind its pelvis and its fist reaches 0.8 m from it.
    static constexpr float kArmsLength = 0.65f;

    struct Pair {
        Mover striker;
        Mover target;
    };
    Pair face(float apart = kArmsLength) {
        Mover striker = spawnMover();
        Mover target = spawnMover({0, 0, apart}, kn::lookRotation(-kn::kForward), [](kn::Object& built) {
            built.name = "Target";
        });
        striker.controller.AddGo(target.body.hub.health->head.get());
        target.controller.AddGo(striker.body.hub.health->head.get());
        step(25);  // settled on its feet, each looking at the other
        return {striker, target};
    }
    static const FightRecord& record(const Mover& m) { return *m.body.root.getComponent<FightRecord>(); }
    static float hp(const Mover& m) { return m.body.hub.health->playerHealth; }
    static kn::Vec3 headOf(const Mover& m) { return m.body.rig.headPhysics->position(); }

    // Holds a strike input for the given seconds, then lets go.
    void charge(bool KT_Inputs::*input, Mover& m, float seconds) {
        m.inputs.*input = true;
        step(int(seconds / kStep + 0.5f));
        m.inputs.*input = false;
    }
    // Steps on after a release; how far the striker's pelvis moved from where it stood at most.
    // watch, when given, looks at the fighters after every step.
    float stepWatchingDrift(const Mover& m, kn::Vec3 pelvis, int steps, const std::function<void()>& watch = {}) {
        float drift = 0;
        for (int i = 0; i < steps; ++i) {
            step();
            drift = std::max(drift, glm::distance(pelvis, m.body.pelvis().position()));
            if (watch) watch();
        }
        return drift;
    }
    // Steps on; the highest the fighter's pelvis stood meanwhile.
    float stepWatchingHeight(const Mover& m, int steps) {
        float highest = -INFINITY;
        for (int i = 0; i < steps; ++i) {
            step();
            highest = std::max(highest, m.body.rootHeight());
        }
        return highest;
    }
};

}  // namespace combat_test
