// Ray casts, sphere casts and sphere overlaps. Every query sees colliders one by one (a
// body's compound answers per child), skips triggers unless asked, respects the layer mask,
// and skips colliders that contain the query's start, as a cast from inside a body means to
// look out of it.
#include "engine/physics/bullet/World.h"

#include "engine/core/Object.h"
#include "engine/physics/bullet/BodyState.h"
#include "engine/physics/bullet/ColliderState.h"
#include "engine/physics/bullet/Convert.h"
#include "engine/physics/bullet/SphereSweep.h"

#include <algorithm>

namespace kn::physics {

namespace {

// Bullet needs finite rays; nothing in an arena is this far away.
constexpr float kLongestQuery = 10000;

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

// Each collider of a collision object the broadphase found, with its pose in the world: a body's
// solids are the children of its compound, in child order.
template <class Visit>
void forEachCollider(const btCollisionObject& object, Visit visit) {
    if (object.getUserIndex() == kOwnerBody) {
        const auto& solids = static_cast<const BodyState*>(object.getUserPointer())->solids;
        const auto& compound = *static_cast<const btCompoundShape*>(object.getCollisionShape());
        for (int i = 0; i < compound.getNumChildShapes(); ++i)
            visit(solids[std::size_t(i)], object.getWorldTransform() * compound.getChildTransform(i));
    } else {
        visit(static_cast<ColliderState*>(const_cast<void*>(object.getUserPointer())), object.getWorldTransform());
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

// A ray (a sphere of radius 0) or a sphere cast. The candidates come from the broadphase, as in
// Bullet's own casts; each collider of a candidate is then met exactly (SphereSweep), where
// Bullet's casts step towards a surface and stop within a millimetre of it.
class Cast : public btBroadphaseRayCallback {
public:
    Cast(const Query& q, float radius, bool all) : query_(q), radius_(radius), all_(all) {
        const btVector3 direction = toBt(q.direction);
        for (int i = 0; i < 3; ++i) {
            m_rayDirectionInverse[i] = direction[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / direction[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0;
        }
        m_lambda_max = q.length;
    }
    // Every collider met, once each, in the broadphase's order; or the nearest alone.
    std::vector<RaycastHit> hits;

    void run(btBroadphaseInterface& broadphase) {
        const btVector3 extent(radius_, radius_, radius_);
        broadphase.rayTest(toBt(query_.origin), toBt(query_.origin + query_.direction * query_.length), *this, -extent, extent);
    }

    bool process(const btBroadphaseProxy* proxy) override {
        auto& object = *static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (objectWanted(&object, query_.mask, false))
            forEachCollider(object, [this](ColliderState* c, const btTransform& pose) { consider(c, pose); });
        return true;
    }

private:
    void consider(ColliderState* c, const btTransform& pose) {
        if (!c || c->isTrigger() || !query_.mask.contains(c->builtLayer)) return;
        std::optional<SphereSweepHit> touch = sweepSphere(c->builtGeometry.kind, *c->shape, pose, toBt(query_.origin),
                                                          toBt(query_.direction), query_.length, radius_);
        if (!touch || (!all_ && !hits.empty() && touch->distance >= hits.front().distance)) return;
        // A cast from inside a collider looks out of it; a sphere that overlaps one at its start
        // has it behind it.
        if (radius_ > 0 ? glm::length(c->owner.closestPoint(query_.origin) - query_.origin) < radius_
                        : c->owner.contains(query_.origin))
            return;
        RaycastHit hit = hitOn(*c, toKn(touch->point), toKn(touch->normal), touch->distance);
        if (all_) {
            hits.push_back(hit);
        } else {
            hits.assign(1, hit);
        }
    }

    Query query_;
    float radius_;
    bool all_;
};

}  // namespace

std::optional<RaycastHit> World::raycast(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask) const {
    Query q = makeQuery(origin, direction, maxDistance, mask);
    if (!q.valid()) return std::nullopt;
    Cast ray(q, 0, false);
    ray.run(*broadphase_);
    if (ray.hits.empty()) return std::nullopt;
    return ray.hits.front();
}

std::vector<RaycastHit> World::raycastAll(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask) const {
    Query q = makeQuery(origin, direction, maxDistance, mask);
    if (!q.valid()) return {};
    Cast ray(q, 0, true);
    ray.run(*broadphase_);
    std::stable_sort(ray.hits.begin(), ray.hits.end(),
                     [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return std::move(ray.hits);
}

std::optional<RaycastHit> World::sphereCast(Vec3 origin, float radius, Vec3 direction, float maxDistance,
                                            LayerMask mask) const {
    Query q = makeQuery(origin, direction, maxDistance, mask);
    if (!q.valid() || !(radius > 0)) return std::nullopt;
    Cast sweep(q, radius, false);
    sweep.run(*broadphase_);
    if (sweep.hits.empty()) return std::nullopt;
    return sweep.hits.front();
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
    for (const btCollisionObject* o : candidates.objects)
        if (objectWanted(o, mask, includeTriggers)) forEachCollider(*o, [&](ColliderState* c, const btTransform&) { consider(c); });
    std::sort(found.begin(), found.end(), [](const ColliderState* a, const ColliderState* b) { return a->id < b->id; });
    std::vector<Collider*> result;
    for (ColliderState* c : found) result.push_back(&c->owner);
    return result;
}

}  // namespace kn::physics
