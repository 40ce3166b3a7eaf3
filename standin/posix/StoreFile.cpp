#include "standin/StoreFile.h"

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace standin {

namespace {

constexpr std::int64_t kNanosecondsPerSecond = 1000000000;

std::int64_t Nanoseconds(const timespec& time) {
    return static_cast<std::int64_t>(time.tv_sec) * kNanosecondsPerSecond + time.tv_nsec;
}

// Times come from the kernel's coarse clock, which lags the real one by up to a tick (at
// most 10 ms); a file system that keeps whole seconds (or two, as FAT does) repeats a time
// for that long. A change made after now gets a time later than now less that span; the
// steps below leave room above it.
std::int64_t TimeStepOf(const struct stat& st) {
    const bool bWholeSeconds = st.st_mtim.tv_nsec == 0 && st.st_ctim.tv_nsec == 0;
    return bWholeSeconds ? 3 * kNanosecondsPerSecond : kNanosecondsPerSecond / 10;
}

int OpenFlags(StoreFile::Access access) {
    // Without O_NONBLOCK, opening a FIFO waits for its other end, for ever if none comes;
    // for a regular file the flag changes nothing.
    constexpr int kAlways = O_CLOEXEC | O_NONBLOCK;
    switch (access) {
    case StoreFile::Access::kRead:
        return kAlways | O_RDONLY;
    case StoreFile::Access::kAppend:
        return kAlways | O_WRONLY | O_APPEND | O_CREAT;
    case StoreFile::Access::kUpdate:
        return kAlways | O_RDWR | O_APPEND | O_CREAT;
    }
    return kAlways | O_RDONLY;
}

} // namespace

// The clock is read before the file, so that a change after the stat is a change after now.
std::optional<FileStamp> StampFile(const std::filesystem::path& path) {
    timespec now{};
    if (::clock_gettime(CLOCK_REALTIME, &now) != 0)
        return std::nullopt;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    FileStamp stamp;
    stamp.device = st.st_dev;
    stamp.inode = st.st_ino;
    stamp.size = st.st_size;
    stamp.modified = Nanoseconds(st.st_mtim);
    stamp.changed = Nanoseconds(st.st_ctim);
    stamp.bSettled = stamp.changed < Nanoseconds(now) - TimeStepOf(st);
    return stamp;
}

std::optional<StoreFile> StoreFile::Open(const std::filesystem::path& path, Access access) {
    const int fd = ::open(path.c_str(), OpenFlags(access), 0666);
    if (fd < 0)
        return std::nullopt;
    StoreFile file(fd);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return file;
}

bool StoreFile::Lock() {
    while (::flock(static_cast<int>(m_handle), LOCK_EX) != 0) {
        if (errno != EINTR)
            return false;
    }
    return true;
}

// Read to the end of the data rather than to the size the file had when opened: it may
// grow meanwhile, and a size of 0 does not always mean no content.
std::optional<std::string> StoreFile::ReadAll() {
    std::string text;
    char buffer[65536];
    for (off_t offset = 0;;) {
        const ssize_t n = ::pread(static_cast<int>(m_handle), buffer, sizeof buffer, offset);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            return text;
        text.append(buffer, static_cast<std::size_t>(n));
        offset += n;
    }
}

bool StoreFile::Append(std::string_view text) {
    while (!text.empty()) {
        const ssize_t n = ::write(static_cast<int>(m_handle), text.data(), text.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        text.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

bool StoreFile::Close() {
    if (m_handle == kClosed)
        return true;
    const int fd = static_cast<int>(std::exchange(m_handle, kClosed));
    return ::close(fd) == 0;
}

} // namespace standin
