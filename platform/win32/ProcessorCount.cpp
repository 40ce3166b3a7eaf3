/*
 * Counts the processors in this process's affinity mask, falling back to 1 so the result is never
 * zero.
 */
#include "platform/ProcessorCount.h"

#include "platform/Windows.h"

#include <bit>
#include <cstdint>

unsigned UsableProcessorCount() noexcept {
    DWORD_PTR process = 0;
    DWORD_PTR system = 0;
    if (!::GetProcessAffinityMask(::GetCurrentProcess(), &process, &system))
        return 1;
    // A mask of 0xB has three bits set and gives 3.
    const int nCount = std::popcount(static_cast<std::uintptr_t>(process));
    return nCount > 0 ? static_cast<unsigned>(nCount) : 1;
}
