/*
 * Counts the processors the calling thread may run on, giving 1 when that fails.
 */
#include "platform/ProcessorCount.h"

#include <sched.h>

unsigned UsableProcessorCount() noexcept {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) != 0)
        return 1;
    const int nCount = CPU_COUNT(&set);
    return nCount > 0 ? static_cast<unsigned>(nCount) : 1;
}
