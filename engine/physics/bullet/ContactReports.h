#pragma once
// Contact and trigger reports. After each step the touching pairs of colliders are read from
// Bullet's contact manifolds and compared with the last step's: new solid pairs begin, lost
// ones end; pairs with a trigger enter, stay and exit. Reports go out in the order of the
// colliders' ids (the order they entered the world), so runs repeat exactly.
#include "engine/core/Ref.h"
#include "engine/physics/Contact.h"

#include <cstdint>
#include <vector>

class btCollisionDispatcher;
class btCollisionObject;

namespace kn::physics {

struct ColliderState;

class ContactReports {
public:
    // A point counts as touching within this distance (m), as the solver already acts there.
    static constexpr float kTouchingDistance = 0.01f;

    void collect(btCollisionDispatcher& dispatcher);
    void deliver();
    // A collider leaving the world takes its pairs with it, without reports.
    void forget(const ColliderState& collider);
    int pairCount() const { return int(pairs_.size()); }

private:
    struct Pair {
        ColliderState* a;  // the lower id
        ColliderState* b;
        std::vector<ContactPoint> points;  // normals from b towards a
    };
    enum class Kind { Begin, End, Enter, Stay, Exit };
    struct Event {
        Kind kind;
        Ref<Collider> a, b;
        Vec3 relativeVelocity;  // a's body minus b's, as the step began
        std::vector<ContactPoint> points;
    };

    struct Found {
        ColliderState* a;  // the lower id
        ColliderState* b;
        std::size_t order;  // its place among the step's points
        ContactPoint point;
    };

    static ColliderState* colliderOf(const btCollisionObject* object, int childIndex);
    std::vector<Found> found_;  // this step's touching points
    std::vector<Pair> pairs_;   // this step's, sorted by (a.id, b.id)
    std::vector<Pair> spare_;   // the step's before, whose point lists the next step fills
    std::vector<Event> events_;
};

}  // namespace kn::physics
