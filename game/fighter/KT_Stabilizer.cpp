/*
 * Smooths a moving point in two passes, the velocity estimate first because its length sets how
 * closely the position follows.
 */
#include "game/fighter/KT_Stabilizer.h"

kn::Vec3 KT_Stabilizer::Step(float stepTime, kn::Vec3 stepPos) {
    // 1.
    float dt = stepTime - stabilize.time;
    // Keeps dt from dividing by zero below; a stepTime earlier than the last also ends here.
    if (dt < 1e-5f) return stabilize.position;
    // 2.
    float aD = Alpha(dt, cutOff);
    // 3.
    kn::Vec3 velocity = stabilize.velocity + aD * ((stepPos - stabilize.position) / dt - stabilize.velocity);
    // 4.
    float a = Alpha(dt, frequency * glm::length(velocity));
    // 5.
    kn::Vec3 position = stabilize.position + a * (stepPos - stabilize.position);
    // 6.
    stabilize = {stepTime, position, velocity};
    return position;
}

float KT_Stabilizer::Alpha(float timeElapsed, float cutoff) {
    float k = 6.2831855f * cutoff * timeElapsed;
    // For example, 1 Hz over 0.02 s gives k ≈ 0.126 and a blend of about 0.11.
    return k / (k + 1);
}
