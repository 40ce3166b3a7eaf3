#include "platform/DescriptorCount.h"

#include <sys/resource.h>

// The soft limit, which is what open() is held to; 1024 when it cannot be read, as most
// systems set it.
std::size_t UsableDescriptorCount() noexcept {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return 1024;
    return limit.rlim_cur == RLIM_INFINITY ? static_cast<std::size_t>(-1)
                                           : static_cast<std::size_t>(limit.rlim_cur);
}
