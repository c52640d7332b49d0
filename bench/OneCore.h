#pragma once
// Benchmarks time one core: from this call on the process runs only on the core it runs on now.
#include <sched.h>

// The core this process runs on, from now on only that one.
inline int pinToOneCore() {
    const int cpu = sched_getcpu();
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpu, &one);
    sched_setaffinity(0, sizeof one, &one);
    return cpu;
}
