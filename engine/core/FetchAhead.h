#pragma once
// Passes over a crowd's objects, which lie far apart in memory: each item's memory is asked for
// some turns before the item is visited, and what it points to half as many turns before, so
// that the loads overlap the work on the items in between. A fetch is only a hint to the
// processor: it changes no result.
#include <cstddef>

namespace kn {

inline void fetch(const void* address) {
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(address);
#else
    (void)address;
#endif
}

// Visits 0 … count − 1 in order; before visiting i, fetches the item 2·ahead on (fetchItem)
// and what the item ahead on holds (fetchHeld), where there is one.
template <class FetchItem, class FetchHeld, class Visit>
void visitFetchingAhead(std::size_t count, std::size_t ahead, FetchItem fetchItem, FetchHeld fetchHeld, Visit visit) {
    for (std::size_t i = 0; i < count; ++i) {
        if (i + 2 * ahead < count) fetchItem(i + 2 * ahead);
        if (i + ahead < count) fetchHeld(i + ahead);
        visit(i);
    }
}

}  // namespace kn
