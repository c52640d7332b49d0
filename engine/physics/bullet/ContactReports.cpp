/*
 * Turns Bullet's contact points into events on pairs of colliders and hands these to the
 * components concerned. collect gathers the touching points, groups them by pair, and merges that
 * sorted list with the previous step's to queue what changed; it drops events still queued, so
 * deliver has to run before the next collect. Between steps the pairs hold plain pointers whose
 * ids the next merge reads, so forget must run before a collider's state goes away.
 */
#include "engine/physics/bullet/ContactReports.h"

#include "engine/core/Object.h"
#include "engine/physics/bullet/BodyState.h"
#include "engine/physics/bullet/ColliderState.h"
#include "engine/physics/bullet/Convert.h"

#include <algorithm>
#include <tuple>

namespace kn::physics {

namespace {

// The merge in collect needs the same order that found_ is sorted by: ids, not addresses.
auto key(const ColliderState* a, const ColliderState* b) { return std::make_tuple(a->id, b->id); }

Vec3 startVelocity(const ColliderState& c) { return c.body ? toKn(c.body->velocityAtStepStart) : Vec3(0); }

// The components on the collider's object and on its body's object (once when the same).
// Taken up front: a handler may add or remove components while they are being told.
template <class Call>
void tell(Collider& collider, Call call) {
    std::vector<Ref<Component>> receivers;
    for (auto& c : collider.object().components()) receivers.emplace_back(c.get());
    RigidBody* body = collider.attachedBody();
    if (body && &body->object() != &collider.object())
        for (auto& c : body->object().components()) receivers.emplace_back(c.get());
    // Each ref is checked just before its call, since an earlier handler in the same round may
    // have destroyed or disabled the component.
    for (auto& ref : receivers)
        if (Component* c = ref.get(); c && !c->destroyRequested() && c->isActiveAndEnabled()) call(*c);
}

}  // namespace

ColliderState* ContactReports::colliderOf(const btCollisionObject* object, int childIndex) {
    switch (object->getUserIndex()) {
    case kOwnerCollider:
        return static_cast<ColliderState*>(object->getUserPointer());
    case kOwnerBody: {
        auto& solids = static_cast<BodyState*>(object->getUserPointer())->solids;
        if (childIndex >= 0 && childIndex < int(solids.size())) return solids[childIndex];
        // Without a usable child index the collider is certain only if the body has a single
        // solid; otherwise the result is null and collect skips the point.
        return solids.size() == 1 ? solids.front() : nullptr;
    }
    default:
        return nullptr;
    }
}

// The step's lists are kept from step to step, the pairs' point lists too, so that a step that
// finds what the last one did allocates nothing.
void ContactReports::collect(btCollisionDispatcher& dispatcher) {
    found_.clear();
    for (int m = 0; m < dispatcher.getNumManifolds(); ++m) {
        const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
        for (int p = 0; p < manifold->getNumContacts(); ++p) {
            const btManifoldPoint& bp = manifold->getContactPoint(p);
            if (bp.getDistance() > kTouchingDistance) continue;
            ColliderState* a = colliderOf(manifold->getBody0(), bp.m_index0);
            ColliderState* b = colliderOf(manifold->getBody1(), bp.m_index1);
            if (!a || !b || a == b) continue;
            ContactPoint point{toKn((bp.getPositionWorldOnA() + bp.getPositionWorldOnB()) * 0.5f),
                               toKn(bp.m_normalWorldOnB), bp.getDistance()};
            // With ids 7 and 3 the sides swap, so a pair has one key whichever body Bullet put
            // first. The normal flips with them; midpoint and distance are the same from either
            // side.
            if (a->id > b->id) {
                std::swap(a, b);
                point.normal = -point.normal;
            }
            // std::sort is not stable, so the running index breaks ties within a pair.
            found_.push_back({a, b, found_.size(), point});
        }
    }
    // By pair, each pair's points in the order Bullet gave them.
    std::sort(found_.begin(), found_.end(), [](const Found& x, const Found& y) {
        return std::make_tuple(x.a->id, x.b->id, x.order) < std::make_tuple(y.a->id, y.b->id, y.order);
    });
    std::vector<Pair>& now = spare_;
    std::size_t count = 0;
    for (const Found& f : found_) {
        if (count == 0 || now[count - 1].a != f.a || now[count - 1].b != f.b) {
            if (count == now.size()) now.emplace_back();
            now[count].a = f.a;
            now[count].b = f.b;
            now[count++].points.clear();
        }
        now[count - 1].points.push_back(f.point);
    }
    // Cuts the pairs left over when the buffer held more, say five against three now.
    now.resize(count);

    // Walk the two sorted lists together: only before is an end, only now a beginning.
    auto event = [&](Kind solid, Kind trigger, const Pair& pair) {
        bool isTrigger = pair.a->isTrigger() || pair.b->isTrigger();
        events_.push_back({isTrigger ? trigger : solid, Ref<Collider>(pair.a->owner), Ref<Collider>(pair.b->owner),
                           startVelocity(*pair.a) - startVelocity(*pair.b), pair.points});
    };
    events_.clear();
    std::size_t i = 0, j = 0;
    while (i < pairs_.size() || j < now.size()) {
        // Exhausted lists are tested first, so no key is read past an end. With (1,2), (1,4)
        // before and (1,2), (1,3) now, (1,2) lasts, (1,3) begins, then (1,4) ends.
        if (j == now.size() || (i < pairs_.size() && key(pairs_[i].a, pairs_[i].b) < key(now[j].a, now[j].b))) {
            pairs_[i].points.clear();
            event(Kind::End, Kind::Exit, pairs_[i++]);
        } else if (i == pairs_.size() || key(now[j].a, now[j].b) < key(pairs_[i].a, pairs_[i].b)) {
            event(Kind::Begin, Kind::Enter, now[j++]);
        } else {
            // A solid pair that lasts queues nothing; a trigger pair queues Stay, so the Begin
            // passed here is never used.
            if (now[j].a->isTrigger() || now[j].b->isTrigger()) event(Kind::Begin, Kind::Stay, now[j]);
            ++i;
            ++j;
        }
    }
    std::swap(pairs_, spare_);
}

// A collider still in the world (a handler may have disabled or destroyed it meanwhile).
static bool inWorld(const Ref<Collider>& c) { return c && c->state().world; }

void ContactReports::deliver() {
    // Taken out of the member first: a handler that leads to forget then erases from the emptied
    // list, not from the one being walked.
    auto events = std::move(events_);
    events_.clear();
    for (Event& e : events) {
        if (!inWorld(e.a) || !inWorld(e.b)) continue;
        Collider* a = e.a.get();
        Collider* b = e.b.get();
        if (e.kind == Kind::Begin || e.kind == Kind::End) {
            auto hook = e.kind == Kind::Begin ? &Component::onContactBegin : &Component::onContactEnd;
            Contact forA{a, b, &b->object(), b->attachedBody(), e.relativeVelocity, e.points};
            tell(*a, [&](Component& c) { (c.*hook)(forA); });
            if (!inWorld(e.a) || !inWorld(e.b)) continue;
            // Seen from b, velocity and normals change sign. The points can be moved, as nothing
            // reads them from the event afterwards.
            Contact forB{b, a, &a->object(), a->attachedBody(), -e.relativeVelocity, std::move(e.points)};
            for (auto& p : forB.points) p.normal = -p.normal;
            tell(*b, [&](Component& c) { (c.*hook)(forB); });
        } else {
            auto hook = e.kind == Kind::Enter  ? &Component::onTriggerEnter
                        : e.kind == Kind::Stay ? &Component::onTriggerStay
                                               : &Component::onTriggerExit;
            tell(*a, [&](Component& c) { (c.*hook)(*b); });
            if (!inWorld(e.a) || !inWorld(e.b)) continue;
            tell(*b, [&](Component& c) { (c.*hook)(*a); });
        }
    }
}

void ContactReports::forget(const ColliderState& collider) {
    // Erasing keeps the rest sorted for the next merge. A collider that comes back while touching
    // begins anew.
    std::erase_if(pairs_, [&](const Pair& p) { return p.a == &collider || p.b == &collider; });
    std::erase_if(events_, [&](const Event& e) { return e.a.get() == &collider.owner || e.b.get() == &collider.owner; });
}

}  // namespace kn::physics
