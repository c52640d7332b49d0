#pragma once
// Two fighters looking at each other's heads, as a match's spawner lists them.
class KT_Dependencies;

// The first looks at the second's head and the second at the first's; which listed head is
// nearest is the controller's head tracking.
void trackEachOther(KT_Dependencies& one, KT_Dependencies& other);
