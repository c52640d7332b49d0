#pragma once
// How firmly the root's drive holds the pelvis upright. The root is joined to the world, and at
// its full spring (60000 N·m per radian, about 85 times what the body's weight exerts on it
// tilted) a shove only slides the fighter along the floor, upright, however hard it is. So
// while the fighter stands at rest, doing nothing of its own, the drive gives way instead: it
// pulls with at most a limited torque, a shove tips the body over its feet, and the balance
// sees the lean and steps to catch it. The limit grows with the pelvis's tilt, so that the
// drive still rights the body's own weight; a blow's is what it gives way to.
//
// Whenever the fighter's own effort leans on that anchor it holds at full strength: walking,
// running, jumping, kneeling, reaching, holding another body and striking (a kick swings the
// leg against the pelvis held to the world: with the drive limited, a charged kick thrown from
// standing landed at 5 m/s instead of over 35), and while the fighter gets up.
#include "engine/core/Math.h"

#include <cmath>

class RootYield {
public:
    // N·m: the most torque the drive pulls with at rest, upright. Unlimited: it never gives way.
    float restForce = INFINITY;
    // N·m added per unit of the sine of the pelvis's tilt (all of it once past lying flat).
    float perTilt = 0;
    // s the fighter must have stood at rest, its pelvis slower than restSpeed, before the drive
    // gives way, so that a fighter pausing between steps or blows keeps its footing, and one
    // sliding on from a walk it let go of is not tipped over by its soles. Once given way, the
    // drive stays so however fast a shove slides the body, until the fighter acts.
    float restAfter = 0;
    float restSpeed = INFINITY;  // m/s, horizontal
    // Degrees: a fighter tilted further than this keeps the limit even when it acts, since the
    // full drive would snap it upright in a step or two.
    float holdTilt = 180;

    // The drive's maximum force for this physics step of length h, from the pelvis's up axis
    // and velocity in the world.
    float maximumForce(bool gettingUp, bool atRest, kn::Vec3 pelvisUp, kn::Vec3 pelvisVelocity, float h);

private:
    float restedFor = 0;  // s at rest and slow so far
};
