#include "platform/PreparedCopy.h"

#include "platform/TakeNoSignals.h"
#include "platform/posix/Descriptor.h"

#include <atomic>
#include <chrono>
#include <new>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <vector>

namespace {

// Names are handed out in batches, so that the threads seldom meet on the count; the time is
// read before each name, so that a batch of slow look-ups cannot outlast the bound.
constexpr std::size_t kBatch = 64;
// Time enough for a local disk to look up the names of any install; where each look-up waits
// for a server, the first file waits no longer than this and one look-up.
constexpr std::chrono::milliseconds kMostTime{50};

} // namespace

// Linking a copy under a new name makes ext4 search the folder's block for that name before
// it inserts it, under the folder's lock, and that search grows with the folder. A name
// looked up beforehand is remembered as absent, so the link only inserts it; looked up
// while the folder is still as the run found it, and on several threads at once (a look-up
// takes the lock shared), the names cost a fraction of what the links' own searches did
// (README gives what that saves). Nothing is looked up while copies are placed, since
// look-ups and links would wait for each other.
void LookUpTargets(const CString& strFolder, std::size_t nCount, unsigned nThreads,
                   const std::function<const char*(std::size_t)>& nameAt) noexcept {
    const CDescriptor folder(OpenPath(strFolder.IsEmpty() ? "." : static_cast<LPCTSTR>(strFolder),
                                      O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!folder.IsOpen())
        return;
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + kMostTime;
    std::atomic<std::size_t> next{0};
    const auto lookUp = [&]() noexcept {
        struct stat st {};
        for (;;) {
            std::size_t i = next.fetch_add(kBatch, std::memory_order_relaxed);
            if (i >= nCount || Clock::now() >= deadline)
                return;
            for (const std::size_t end = std::min(nCount, i + kBatch); i < end; ++i) {
                if (Clock::now() >= deadline)
                    return;
                ::fstatat(folder.Get(), nameAt(i), &st, AT_SYMLINK_NOFOLLOW);
            }
        }
    };
    std::vector<std::thread> helpers;
    try {
        helpers.reserve(nThreads > 1 ? nThreads - 1 : 0);
        while (helpers.size() + 1 < nThreads)
            helpers.emplace_back([&lookUp] {
                AfxTakeNoSignals();
                lookUp();
            });
    } catch (const std::system_error&) {
    } catch (const std::bad_alloc&) {
    }
    lookUp();
    for (std::thread& helper : helpers)
        helper.join();
}
