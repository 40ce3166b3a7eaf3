#include "platform/posix/DataSync.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Copies a worker's sync covers: enough that a run of small files needs few syncs, few enough
// that the placing thread mostly finds the copy it wants synced already.
constexpr std::size_t kCopiesPerSync = 128;

std::atomic<std::uint64_t> s_nBegun{0};    // syncs begun so far; a sync's number is its count
std::atomic<std::size_t> s_nSinceBegun{0}; // copies noted since the last sync began
std::mutex s_mutex;                        // guards what the syncs that ended covered:
std::uint64_t s_nLastEnded = 0;            // the highest number of a sync that ended well,
dev_t s_device = 0;                        // on this file system
std::condition_variable s_ended;           // a sync ended well

// How long the placing thread waits for the workers' sync before it syncs itself: far more
// than the workers take to fill their window and sync it, far less than a person notices.
constexpr std::chrono::milliseconds kMostWait{50};

// Syncs the file system of fd (st). The syncs of several threads may overlap; each one's
// number says which marks it passed.
bool Sync(int fd, const struct stat& st) {
    s_nSinceBegun.store(0);
    const std::uint64_t nThis = ++s_nBegun;
    if (::syncfs(fd) != 0)
        return false;
    {
        const std::lock_guard lock(s_mutex);
        if (s_device != st.st_dev || s_nLastEnded < nThis) {
            s_nLastEnded = nThis;
            s_device = st.st_dev;
        }
    }
    s_ended.notify_all();
    return true;
}

bool SyncOf(int fd) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 && Sync(fd, st);
}

} // namespace

std::uint64_t DataSyncMark() noexcept {
    return s_nBegun.load();
}

// The copy's data is sent to the disk at once, so that the sync that covers it finds it
// written or on its way (with small files, that sync then takes a fraction of the time).
void NoteUnsyncedCopy(int fd) noexcept {
    ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    if (++s_nSinceBegun >= kCopiesPerSync)
        SyncOf(fd);
}

void SyncNotedCopies(int fd) noexcept {
    if (s_nSinceBegun.load() != 0)
        SyncOf(fd);
}

// A copy made on another thread is left to the workers' syncs, which come at the latest when
// they run out of copies to make: the placing thread, which would sync only the few copies
// made since the last sync, waits for the one that covers a batch instead.
bool SyncDataSince(int fd, std::uint64_t uMark, bool bMadeElsewhere) noexcept {
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return false;
    {
        std::unique_lock lock(s_mutex);
        const auto passed = [&] { return s_device == st.st_dev && s_nLastEnded > uMark; };
        if (passed() || (bMadeElsewhere && s_ended.wait_for(lock, kMostWait, passed)))
            return true;
    }
    return Sync(fd, st);
}
