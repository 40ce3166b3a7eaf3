#include "platform/DescriptorCount.h"

// A process's handles are bounded by the system's memory, not by a limit of its own; this
// is far more than any run holds open.
std::size_t UsableDescriptorCount() noexcept {
    return std::size_t{1} << 16;
}
