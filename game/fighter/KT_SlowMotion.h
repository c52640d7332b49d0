#pragma once
// Slow motion for the whole game, on the fighter's toggle input or, in the automatic mode,
// whenever the fighter stands idle. The follow camera's field of view eases to match: 60° at
// normal speed, a closer 40° in slow motion.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class KT_Dependencies;

class KT_SlowMotion : public kn::Component {
public:
    static constexpr float kNormalFieldOfView = 60;  // degrees
    static constexpr float kSlowFieldOfView = 40;

    kn::Ref<KT_Dependencies> dependencies;
    float slowMotionSpeed = 0.3f;  // the time scale in slow motion
    bool noInputMotion = false;    // automatic mode

    void onLateUpdate() override;

private:
    bool busy() const;
    void easeFieldOfView(float degrees, float rate);
    void setTimeScale(float scale);
};
