#pragma once
// A particle striking a collider, as the components on the emitter's object and on the struck
// object receive it in onParticleCollision.
#include "engine/core/Math.h"

namespace kn {

class Collider;
class Object;
class ParticleSystem;

struct ParticleCollision {
    Vec3 point{0};         // world point struck, m
    Vec3 normal{0};        // unit surface normal there, facing the particle
    Object* object = nullptr;      // the struck object (its collider's object)
    Collider* collider = nullptr;  // the struck collider
    Vec3 velocity{0};      // the particle's velocity as it struck, m/s
    ParticleSystem* emitter = nullptr;
};

}  // namespace kn
