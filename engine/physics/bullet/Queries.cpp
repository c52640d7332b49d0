// Ray casts, sphere casts and sphere overlaps. Every query sees colliders one by one (a
// body's compound answers per child), skips triggers unless asked, respects the layer mask,
// and skips colliders that contain the query's start, as a cast from inside a body means to
// look out of it.
#include "engine/physics/bullet/World.h"

#include "engine/core/Object.h"
#include "engine/physics/bullet/BodyState.h"
#include "engine/physics/bullet/ColliderState.h"
#include "engine/physics/bullet/Convert.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>

namespace kn::physics {

namespace {

// Bullet needs finite rays; nothing in an arena is this far away.
constexpr float kLongestQuery = 10000;

ColliderState* colliderOf(const btCollisionObject* object, const btCollisionWorld::LocalShapeInfo* info) {
    switch (object->getUserIndex()) {
    case kOwnerCollider:
        return static_cast<ColliderState*>(const_cast<void*>(object->getUserPointer()));
    case kOwnerBody: {
        auto& solids = static_cast<const BodyState*>(object->getUserPointer())->solids;
        const int child = info ? info->m_triangleIndex : -1;
        if (child >= 0 && child < int(solids.size())) return solids[child];
        return solids.size() == 1 ? solids.front() : nullptr;
    }
    default:
        return nullptr;
    }
}

// Whether a whole collision object can hold anything the query wants.
bool objectWanted(const btCollisionObject* object, LayerMask mask, bool includeTriggers) {
    switch (object->getUserIndex()) {
    case kOwnerCollider: {
        auto* c = static_cast<const ColliderState*>(object->getUserPointer());
        return (includeTriggers || !c->isTrigger()) && mask.contains(c->builtLayer);
    }
    case kOwnerBody:
        return (static_cast<const BodyState*>(object->getUserPointer())->layers & mask.bits) != 0;
    default:
        return false;
    }
}

RaycastHit hitOn(ColliderState& c, Vec3 point, Vec3 normal, float distance) {
    return {point, glm::normalize(normal), distance, &c.owner, c.body ? &c.body->owner : nullptr};
}

struct Query {
    Vec3 origin;
    Vec3 direction;  // unit
    float length;
    LayerMask mask;
    bool valid() const { return length > 0; }
};

Query makeQuery(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask) {
    if (isZero(direction) || !(maxDistance > 0)) return {origin, Vec3(0), 0, mask};
    return {origin, glm::normalize(direction), std::min(maxDistance, kLongestQuery), mask};
}

class RayHits : public btCollisionWorld::RayResultCallback {
public:
    // Bullet's default ray test against convex shapes (the sub-simplex cast) misses a surface
    // the ray starts within a few centimetres of; the GJK cast finds it.
    RayHits(const Query& q, bool all) : query_(q), all_(all) { m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest; }
    std::vector<RaycastHit> hits;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return objectWanted(static_cast<const btCollisionObject*>(proxy->m_clientObject), query_.mask, false);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        ColliderState* c = colliderOf(r.m_collisionObject, r.m_localShapeInfo);
        if (!c || c->isTrigger() || !query_.mask.contains(c->builtLayer) || c->owner.contains(query_.origin))
            return m_closestHitFraction;
        Vec3 normal = toKn(normalInWorldSpace ? r.m_hitNormalLocal
                                              : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal);
        const float distance = r.m_hitFraction * query_.length;
        RaycastHit hit = hitOn(*c, query_.origin + query_.direction * distance, normal, distance);
        m_collisionObject = r.m_collisionObject;
        if (all_) {  // one hit per collider, its nearest (a plane answers per triangle)
            auto same = std::find_if(hits.begin(), hits.end(), [&](const RaycastHit& h) { return h.collider == hit.collider; });
            if (same == hits.end()) {
                hits.push_back(hit);
            } else if (hit.distance < same->distance) {
                *same = hit;
            }
            return m_closestHitFraction;
        }
        m_closestHitFraction = r.m_hitFraction;
        hits.assign(1, hit);
        return r.m_hitFraction;
    }

private:
    Query query_;
    bool all_;
};

class SweepHit : public btCollisionWorld::ConvexResultCallback {
public:
    SweepHit(const Query& q, float radius) : query_(q), radius_(radius) {}
    std::optional<RaycastHit> hit;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return objectWanted(static_cast<const btCollisionObject*>(proxy->m_clientObject), query_.mask, false);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        ColliderState* c = colliderOf(r.m_hitCollisionObject, r.m_localShapeInfo);
        if (!c || c->isTrigger() || !query_.mask.contains(c->builtLayer) || r.m_hitFraction > m_closestHitFraction)
            return m_closestHitFraction;
        // A collider the sphere already overlaps at its start is behind it.
        if (glm::length(c->owner.closestPoint(query_.origin) - query_.origin) < radius_) return m_closestHitFraction;
        Vec3 normal = toKn(normalInWorldSpace ? r.m_hitNormalLocal
                                              : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal);
        m_closestHitFraction = r.m_hitFraction;
        hit = hitOn(*c, toKn(r.m_hitPointLocal), normal, r.m_hitFraction * query_.length);
        return r.m_hitFraction;
    }

private:
    Query query_;
    float radius_;
};

}  // namespace

std::optional<RaycastHit> World::raycast(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask) const {
    Query q = makeQuery(origin, direction, maxDistance, mask);
    if (!q.valid()) return std::nullopt;
    RayHits hits(q, false);
    dynamics_->rayTest(toBt(q.origin), toBt(q.origin + q.direction * q.length), hits);
    if (hits.hits.empty()) return std::nullopt;
    return hits.hits.front();
}

std::vector<RaycastHit> World::raycastAll(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask) const {
    Query q = makeQuery(origin, direction, maxDistance, mask);
    if (!q.valid()) return {};
    RayHits hits(q, true);
    dynamics_->rayTest(toBt(q.origin), toBt(q.origin + q.direction * q.length), hits);
    std::stable_sort(hits.hits.begin(), hits.hits.end(),
                     [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return std::move(hits.hits);
}

std::optional<RaycastHit> World::sphereCast(Vec3 origin, float radius, Vec3 direction, float maxDistance,
                                            LayerMask mask) const {
    Query q = makeQuery(origin, direction, maxDistance, mask);
    if (!q.valid() || !(radius > 0)) return std::nullopt;
    btSphereShape sphere(radius);
    SweepHit sweep(q, radius);
    const btTransform from(btQuaternion::getIdentity(), toBt(q.origin));
    const btTransform to(btQuaternion::getIdentity(), toBt(q.origin + q.direction * q.length));
    dynamics_->convexSweepTest(&sphere, from, to, sweep, 0);
    return sweep.hit;
}

// The broadphase finds the candidates; each collider's own closest point decides.
std::vector<Collider*> World::overlapSphere(Vec3 center, float radius, LayerMask mask, bool includeTriggers) const {
    struct Candidates : btBroadphaseAabbCallback {
        std::vector<const btCollisionObject*> objects;
        bool process(const btBroadphaseProxy* proxy) override {
            objects.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
            return true;
        }
    } candidates;
    const btVector3 extent(radius, radius, radius);
    broadphase_->aabbTest(toBt(center) - extent, toBt(center) + extent, candidates);

    std::vector<ColliderState*> found;
    auto consider = [&](ColliderState* c) {
        if (!c || (c->isTrigger() && !includeTriggers) || !mask.contains(c->builtLayer)) return;
        if (glm::length(c->owner.closestPoint(center) - center) <= radius) found.push_back(c);
    };
    for (const btCollisionObject* o : candidates.objects) {
        if (!objectWanted(o, mask, includeTriggers)) continue;
        if (o->getUserIndex() == kOwnerBody) {
            for (ColliderState* c : static_cast<const BodyState*>(o->getUserPointer())->solids) consider(c);
        } else {
            consider(static_cast<ColliderState*>(const_cast<void*>(o->getUserPointer())));
        }
    }
    std::sort(found.begin(), found.end(), [](const ColliderState* a, const ColliderState* b) { return a->id < b->id; });
    std::vector<Collider*> result;
    for (ColliderState* c : found) result.push_back(&c->owner);
    return result;
}

}  // namespace kn::physics
