#include "platform/posix/SourceFile.h"

#include <atomic>

namespace {

bool SameTime(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// Only the owner or a privileged process may read without updating the access time, which
// spares the source's inode a write; once refused, it is not asked for again.
int OpenForReading(const char* path) {
    static std::atomic<bool> s_bNoAtimeRefused{false};
    // O_NONBLOCK keeps a FIFO without a writer from holding the open up; the fstat then
    // refuses all but regular files, which ignore the flag.
    constexpr int kFlags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    if (!s_bNoAtimeRefused.load(std::memory_order_relaxed)) {
        const int fd = OpenPath(path, kFlags | O_NOATIME);
        if (fd >= 0 || errno != EPERM)
            return fd;
        s_bNoAtimeRefused.store(true, std::memory_order_relaxed);
    }
    return OpenPath(path, kFlags);
}

} // namespace

bool CSourceFile::Open(const char* path) {
    m_fd = CDescriptor(OpenForReading(path));
    return m_fd.IsOpen() && ::fstat(m_fd.Get(), &m_st) == 0 && S_ISREG(m_st.st_mode);
}

// A source whose size or modification time changed while it was copied was being written.
bool CSourceFile::Unchanged() const {
    struct stat after {};
    return ::fstat(m_fd.Get(), &after) == 0 && after.st_size == m_st.st_size &&
           SameTime(after.st_mtim, m_st.st_mtim);
}
