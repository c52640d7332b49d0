#pragma once
// The fighter world with what a scene gives a fighter that can lose parts: the container tagged
// "Dismember" that cut-off parts go under, and one for the sounds. Each test runs on both joint
// solves.
#include "../movement/MovementWorld.h"
#include "game/control/FightRecord.h"
#include "game/control/KT_ImpactDetect.h"
#include "game/control/KT_Sound.h"
#include "game/weapons/KT_Dismemberment.h"

namespace dismember_test {

using kn::PhysicsWorld;
using movement_test::Mover;

class DismemberWorld : public movement_test::MovementWorld,
                       public ::testing::WithParamInterface<PhysicsWorld::JointSolve> {
protected:
    kn::Object& container = engine.createObject("Dismember_Container");
    kn::Object& audio = engine.createObject("Audio_Container");

    void SetUp() override {
        MovementWorld::SetUp();
        container.tag = "Dismember";
        world.setJointSolve(GetParam());
    }

    Mover fighter(kn::Vec3 at = kn::Vec3(0), kn::Quat facing = kn::kIdentity,
                  const std::function<void(kn::Object&)>& configure = {}) {
        Mover m = spawnMover(at, facing, configure);
        m.body.hub.sound->audioContainer = audio;
        step(25);  // standing, its dismemberment holding the container
        return m;
    }

    static kn::RigidBody& body(const Mover& m, BodyPart part) { return *(m.body.rig.*entryOf(part).physics); }
    static kn::D6Joint& joint(const Mover& m, BodyPart part) { return *(m.body.rig.*entryOf(part).joint); }
    static KT_Dismemberment& dismember(const Mover& m) { return *m.body.hub.dismember; }
    static KT_ImpactDetect* sensor(const Mover& m, BodyPart part) {
        return body(m, part).object().getComponent<KT_ImpactDetect>();
    }
    // Cuts a part off as every caller does, through its impact sensor.
    void sever(const Mover& m, BodyPart part) {
        KT_ImpactDetect* s = sensor(m, part);
        ASSERT_NE(s, nullptr) << objectNameOf(part);
        s->DismemberOnCommand();
    }
    bool cutOff(const Mover& m, BodyPart part) const { return body(m, part).object().parent() == &container; }
    static const std::vector<std::string>& severed(const Mover& m) { return m.body.root.getComponent<FightRecord>()->severed; }
};

inline std::string solveName(const ::testing::TestParamInfo<PhysicsWorld::JointSolve>& info) {
    return info.param == PhysicsWorld::JointSolve::Exact ? "Exact" : "Iterative";
}

#define KT_ON_BOTH_SOLVES(Fixture)                                                                                        \
    INSTANTIATE_TEST_SUITE_P(Solves, Fixture,                                                                              \
                             ::testing::Values(kn::PhysicsWorld::JointSolve::Iterative, kn::PhysicsWorld::JointSolve::Exact), \
                             solveName)

}  // namespace dismember_test
