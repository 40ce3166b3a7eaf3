#include "platform/posix/SpentCopies.h"

#include <atomic>
#include <cstddef>
#include <mutex>

namespace {

// Enough for the copies placed while the workers sleep (they are woken when half of the
// window is taken), few enough that what is kept open stays a handful of descriptors.
constexpr std::size_t kMostSpent = 32;

std::mutex s_mutex;
CPreparedCopy* s_spent[kMostSpent]{};
std::size_t s_nSpent = 0;
std::atomic<std::size_t> s_nWaiting{0}; // s_nSpent, read without the lock
std::size_t s_nDroppers = 0;            // threads that drop spent copies and have not ended

// The spent copies taken out under the lock, dropped after it is let go.
std::size_t TakeSpent(CPreparedCopy* (&taken)[kMostSpent]) {
    const std::lock_guard lock(s_mutex);
    const std::size_t n = s_nSpent;
    for (std::size_t i = 0; i < n; ++i)
        taken[i] = s_spent[i];
    s_nSpent = 0;
    s_nWaiting.store(0, std::memory_order_relaxed);
    return n;
}

void DropTaken() noexcept {
    CPreparedCopy* taken[kMostSpent];
    const std::size_t n = TakeSpent(taken);
    for (std::size_t i = 0; i < n; ++i)
        CPreparedCopyDrop{}(taken[i]);
}

// Counts its thread among the droppers while the thread runs; at its end it drops what
// waits, so that when the workers have ended no placed copy is still open.
struct SDropper {
    SDropper() noexcept {
        const std::lock_guard lock(s_mutex);
        ++s_nDroppers;
    }
    ~SDropper() {
        {
            const std::lock_guard lock(s_mutex);
            --s_nDroppers;
        }
        DropTaken();
    }
    SDropper(const SDropper&) = delete;
    SDropper& operator=(const SDropper&) = delete;
};

thread_local bool t_bDropper = false;

} // namespace

void DropWhenSpent(PreparedCopyPtr pCopy) noexcept {
    {
        const std::lock_guard lock(s_mutex);
        if (s_nDroppers > (t_bDropper ? 1u : 0u) && s_nSpent < kMostSpent) {
            s_spent[s_nSpent++] = pCopy.release();
            s_nWaiting.store(s_nSpent, std::memory_order_relaxed);
            return;
        }
    }
    pCopy.reset();
}

void DropSpentCopies() noexcept {
    thread_local SDropper t_dropper;
    t_bDropper = true;
    if (s_nWaiting.load(std::memory_order_relaxed) != 0)
        DropTaken();
}
