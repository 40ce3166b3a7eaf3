// Preloaded into the program by the progress line's tests: its monotonic clock runs a
// million times slower than the real one, so that a whole run passes in a sliver of one
// redraw interval. It starts an hour ahead of the real clock, so that a wait until a time
// on it sleeps until woken instead of ending at once.
#include <cstdint>
#include <dlfcn.h>
#include <time.h>

namespace {

constexpr std::int64_t kBillion = 1000000000;
constexpr std::int64_t kAhead = 3600 * kBillion;
constexpr std::int64_t kSlower = 1000000;

std::int64_t Nanoseconds(const timespec& t) {
    return t.tv_sec * kBillion + t.tv_nsec;
}

} // namespace

extern "C" int clock_gettime(clockid_t clock, timespec* pTime) {
    using Call = int (*)(clockid_t, timespec*);
    static const auto real = reinterpret_cast<Call>(::dlsym(RTLD_NEXT, "clock_gettime"));
    const int result = real(clock, pTime);
    if (result != 0 || clock != CLOCK_MONOTONIC)
        return result;
    static const std::int64_t s_start = Nanoseconds(*pTime);
    const std::int64_t slowed = s_start + kAhead + (Nanoseconds(*pTime) - s_start) / kSlower;
    pTime->tv_sec = slowed / kBillion;
    pTime->tv_nsec = slowed % kBillion;
    return 0;
}
