#pragma once
// The match score: the running total of the pick-ups collected, shown on its label, which
// pulses ("Scored") at every credit. A win pays it out as gold.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <cstdint>

namespace kn {
class Animator;
class Label;
}  // namespace kn

class KT_Score : public kn::Component {
public:
    kn::Ref<kn::Label> scoreText;
    std::int32_t score = 0;

    void AddScore(std::int32_t Scored);

    void onStart() override;

private:
    kn::Ref<kn::Animator> anim;
};
