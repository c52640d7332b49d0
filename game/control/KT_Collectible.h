#pragma once
// A pick-up that a defeated opponent drops: within collectDistance of the living player it
// flies to the player's upper body, and within 0.3 m it is collected, crediting 10 to 25 points
// to the score and, one time in two, restoring 20 hit points.
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"

#include <cstdint>

namespace kn {
class Object;
}
class KT_Score;

class KT_Collectible : public kn::Component {
public:
    static constexpr float kCollectedDistance = 0.3f;  // m
    static constexpr float kHealing = 20;              // hit points a healing pick-up restores

    kn::Vec3 startSize{0.67f};
    float collectDistance = 3;  // m: nearer than this the pick-up flies to the player
    float collectSpeed = 10;    // m/s
    std::int32_t collectScore = 1;  // unused: the credit is drawn at collection
    kn::Ref<KT_Score> score;
    kn::Ref<kn::Object> player;  // the point it flies to: the player's upper body
    kn::Template collectedParticle;
    kn::Ref<kn::Object> particleContainer;
    kn::Template soundSource;
    kn::ClipHandle collectSound;
    kn::Ref<kn::Object> audioContainer;

    void onCreated() override;
    void onStart() override;
    void onUpdate() override;

private:
    bool playerAlive() const;
    void Collect();
};
