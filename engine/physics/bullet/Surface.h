#pragma once
// What a contact's friction is. Each collider has its own (Collider::friction), and a contact
// takes the smaller of its two colliders' frictions: the slipperier surface wins, so that a
// low-friction sole slides on any floor and anything slides on ice.
//
// Bullet keeps one friction per collision object and multiplies two of them; a body's solid
// colliders share its one object (its compound), though they may differ (a shin and its shoe).
// So every collision object of ours asks for Bullet's contact-added callback (kSurfaceFlags),
// which Bullet calls each step for each contact point it finds, with the touching shapes
// themselves: the callback sets the point's friction from the two colliders.
// A round collider on a static one also resists rolling (Collider::kRollingResistance).
#include <BulletCollision/CollisionDispatch/btCollisionObject.h>

namespace kn::physics {

constexpr int kSurfaceFlags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;

// Points Bullet's (process-wide) contact-added callback at the combinations above.
void useColliderFriction();

}  // namespace kn::physics
