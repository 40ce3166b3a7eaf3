// Preloaded into the program by the durability tests: follows the order of the program's
// writes to regular files, its syncs and the names it gives files, and writes to the file
// QELP_SYNC_REPORT names:
// - "named NAME" for each file linked or renamed to a name that is no hidden copy's;
// - "unsynced NAME" when data written to that file had not been through a sync that began
//   after the write ended and had ended itself (a flush of the file, or a sync of its file
//   system) before the name was given;
// - "uncommitted" at the exit when no sync of the file system began after the last name.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <utility>

namespace {

template <typename Function> Function* Next(const char* name) {
    return reinterpret_cast<Function*>(::dlsym(RTLD_NEXT, name));
}

using FileId = std::pair<dev_t, ino_t>;

// Every event gets the next number, so that "began after" and "ended before" can be told.
struct SState {
    std::mutex mutex;
    std::uint64_t nEvents = 0;
    std::map<FileId, std::uint64_t> lastWrite; // when the last write to a file ended
    std::map<FileId, std::uint64_t> flushed;   // when the last flush of a file that ended began
    std::map<dev_t, std::uint64_t> synced;     // when the last sync that ended began
    std::uint64_t lastNamed = 0;
    std::uint64_t lastSyncBegun = 0;
};

SState& State() {
    static SState* s_pState = new SState; // never destroyed: threads may outlive exit
    return *s_pState;
}

void Report(const std::string& line) {
    const char* path = std::getenv("QELP_SYNC_REPORT");
    if (path == nullptr)
        return;
    const int fd = static_cast<int>(
        ::syscall(SYS_openat, AT_FDCWD, path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600));
    if (fd < 0)
        return;
    const std::string text = line + "\n";
    ::syscall(SYS_write, fd, text.data(), text.size());
    ::syscall(SYS_close, fd);
}

bool RegularFile(int fd, FileId& id) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    id = {st.st_dev, st.st_ino};
    return true;
}

void Wrote(int fd) {
    FileId id;
    if (!RegularFile(fd, id))
        return;
    SState& state = State();
    const std::lock_guard lock(state.mutex);
    state.lastWrite[id] = ++state.nEvents;
}

std::uint64_t Begin() {
    SState& state = State();
    const std::lock_guard lock(state.mutex);
    return ++state.nEvents;
}

bool IsHiddenName(const char* path) {
    const char* slash = std::strrchr(path, '/');
    return std::string_view(slash != nullptr ? slash + 1 : path).starts_with(".QELPcopy-");
}

// Before the file id is given the name path.
void Naming(const FileId& id, const char* path) {
    if (IsHiddenName(path))
        return;
    bool bSynced = true;
    {
        SState& state = State();
        const std::lock_guard lock(state.mutex);
        state.lastNamed = ++state.nEvents;
        const auto write = state.lastWrite.find(id);
        if (write != state.lastWrite.end()) {
            const auto flush = state.flushed.find(id);
            const auto sync = state.synced.find(id.first);
            bSynced = (flush != state.flushed.end() && flush->second > write->second) ||
                      (sync != state.synced.end() && sync->second > write->second);
        }
    }
    Report((bSynced ? "named " : "unsynced ") + std::string(path));
}

bool IdOfPath(int dirfd, const char* path, int flags, FileId& id) {
    struct stat st {};
    if (::fstatat(dirfd, path, &st, flags) != 0 || !S_ISREG(st.st_mode))
        return false;
    id = {st.st_dev, st.st_ino};
    return true;
}

struct SAtExit {
    ~SAtExit() {
        SState& state = State();
        const std::lock_guard lock(state.mutex);
        if (state.lastNamed != 0 && state.lastSyncBegun < state.lastNamed)
            Report("uncommitted");
    }
} s_atExit;

} // namespace

extern "C" ssize_t write(int fd, const void* data, size_t size) {
    static const auto next = Next<ssize_t(int, const void*, size_t)>("write");
    const ssize_t n = next(fd, data, size);
    if (n > 0)
        Wrote(fd);
    return n;
}

extern "C" ssize_t copy_file_range(int in, off64_t* inOffset, int out, off64_t* outOffset,
                                   size_t length, unsigned flags) {
    static const auto next =
        Next<ssize_t(int, off64_t*, int, off64_t*, size_t, unsigned)>("copy_file_range");
    const ssize_t n = next(in, inOffset, out, outOffset, length, flags);
    if (n > 0)
        Wrote(out);
    return n;
}

extern "C" ssize_t sendfile(int out, int in, off_t* offset, size_t count) {
    static const auto next = Next<ssize_t(int, int, off_t*, size_t)>("sendfile");
    const ssize_t n = next(out, in, offset, count);
    if (n > 0)
        Wrote(out);
    return n;
}

extern "C" int ftruncate(int fd, off_t length) {
    static const auto next = Next<int(int, off_t)>("ftruncate");
    const int result = next(fd, length);
    if (result == 0)
        Wrote(fd);
    return result;
}

extern "C" int syncfs(int fd) {
    static const auto next = Next<int(int)>("syncfs");
    struct stat st {};
    const bool bKnown = ::fstat(fd, &st) == 0;
    const std::uint64_t nBegun = Begin();
    {
        SState& state = State();
        const std::lock_guard lock(state.mutex);
        state.lastSyncBegun = std::max(state.lastSyncBegun, nBegun);
    }
    const int result = next(fd);
    if (result == 0 && bKnown) {
        SState& state = State();
        const std::lock_guard lock(state.mutex);
        std::uint64_t& synced = state.synced[st.st_dev];
        synced = std::max(synced, nBegun);
    }
    return result;
}

namespace {

int Flushed(int fd, int result, std::uint64_t nBegun) {
    FileId id;
    if (result == 0 && RegularFile(fd, id)) {
        SState& state = State();
        const std::lock_guard lock(state.mutex);
        std::uint64_t& flushed = state.flushed[id];
        flushed = std::max(flushed, nBegun);
    }
    return result;
}

} // namespace

extern "C" int fdatasync(int fd) {
    static const auto next = Next<int(int)>("fdatasync");
    const std::uint64_t nBegun = Begin();
    return Flushed(fd, next(fd), nBegun);
}

extern "C" int fsync(int fd) {
    static const auto next = Next<int(int)>("fsync");
    const std::uint64_t nBegun = Begin();
    return Flushed(fd, next(fd), nBegun);
}

extern "C" int linkat(int olddirfd, const char* oldpath, int newdirfd, const char* newpath,
                      int flags) {
    static const auto next = Next<int(int, const char*, int, const char*, int)>("linkat");
    FileId id;
    bool bKnown = false;
    int fd = -1;
    if ((flags & AT_EMPTY_PATH) != 0 && *oldpath == '\0')
        bKnown = RegularFile(olddirfd, id);
    else if (std::sscanf(oldpath, "/proc/self/fd/%d", &fd) == 1)
        bKnown = RegularFile(fd, id);
    else
        bKnown =
            IdOfPath(olddirfd, oldpath, (flags & AT_SYMLINK_FOLLOW) ? 0 : AT_SYMLINK_NOFOLLOW, id);
    if (bKnown)
        Naming(id, newpath);
    return next(olddirfd, oldpath, newdirfd, newpath, flags);
}

extern "C" int rename(const char* from, const char* to) {
    static const auto next = Next<int(const char*, const char*)>("rename");
    FileId id;
    if (IdOfPath(AT_FDCWD, from, AT_SYMLINK_NOFOLLOW, id))
        Naming(id, to);
    return next(from, to);
}

extern "C" int renameat2(int fromdir, const char* from, int todir, const char* to, unsigned flags) {
    static const auto next = Next<int(int, const char*, int, const char*, unsigned)>("renameat2");
    FileId id;
    if (IdOfPath(fromdir, from, AT_SYMLINK_NOFOLLOW, id))
        Naming(id, to);
    return next(fromdir, from, todir, to, flags);
}
