#include "platform/posix/SourceFile.h"

#include <atomic>
#include <cerrno>
#include <csignal>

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

enum class Lease { Taken, Writable, Refused };

// The signal a lease break is told by, with the source's descriptor: one of the real-time
// signals, which nothing else in the program uses.
int BreakSignal() {
    return SIGRTMIN + 3;
}

// A writer that opens the file waits until the lease is let go of, so a broken lease is let
// go of at once, by whichever thread the signal finds; the copy then finds its lease gone and
// fails as changed. A lease that is not being broken (the descriptor closed and opened again
// for another source meanwhile) is left alone.
void LetGoOfBrokenLease(int /*signal*/, siginfo_t* info, void* /*context*/) {
    const int saved = errno;
    if (info != nullptr && info->si_fd >= 0 && ::fcntl(info->si_fd, F_GETLEASE) == F_UNLCK)
        ::fcntl(info->si_fd, F_SETLEASE, F_UNLCK);
    errno = saved;
}

// Whether breaks come to LetGoOfBrokenLease; where the program has its own use for that
// signal, they come as SIGIO instead, which is ignored unless the program handles it, and a
// writer then waits for the copy's end.
bool HandleBreaks() {
    static const bool s_bHandled = [] {
        struct sigaction action {};
        if (::sigaction(BreakSignal(), nullptr, &action) == 0 && action.sa_handler == SIG_DFL) {
            action.sa_sigaction = LetGoOfBrokenLease;
            action.sa_flags = SA_SIGINFO | SA_RESTART;
            ::sigemptyset(&action.sa_mask);
            if (::sigaction(BreakSignal(), &action, nullptr) == 0)
                return true;
        }
        if (::sigaction(SIGIO, nullptr, &action) == 0 && action.sa_handler == SIG_DFL)
            std::signal(SIGIO, SIG_IGN);
        return false;
    }();
    return s_bHandled;
}

// A read lease is what tells a write through a shared mapping, which changes neither size
// nor times: the kernel refuses it while anyone has the file open for writing (a writable
// mapping keeps it so), and breaks it when anyone opens the file for writing or cuts it.
// Only the owner or a privileged process may take one, and not on every file system; once
// refused for want of the right, it is not asked for again.
Lease TakeLease(int fd) {
    static std::atomic<bool> s_bRefused{false};
    if (s_bRefused.load(std::memory_order_relaxed))
        return Lease::Refused;
    if (HandleBreaks())
        ::fcntl(fd, F_SETSIG, BreakSignal());
    if (::fcntl(fd, F_SETLEASE, F_RDLCK) == 0)
        return Lease::Taken;
    if (errno == EAGAIN)
        return Lease::Writable;
    if (errno == EACCES || errno == EPERM)
        s_bRefused.store(true, std::memory_order_relaxed);
    return Lease::Refused;
}

} // namespace

bool CSourceFile::Open(const char* path) {
    m_fd = CDescriptor(OpenForReading(path));
    if (!m_fd.IsOpen() || ::fstat(m_fd.Get(), &m_st) != 0 || !S_ISREG(m_st.st_mode))
        return false;
    const Lease lease = TakeLease(m_fd.Get());
    m_bLeased = lease == Lease::Taken;
    m_bWritable = lease == Lease::Writable;
    return true;
}

// Any write, cut or change of the file's times or bits sets its change time, and a writer
// that opens the file meanwhile breaks the lease.
bool CSourceFile::Unchanged() const {
    struct stat after {};
    if (m_bWritable || ::fstat(m_fd.Get(), &after) != 0 || !ShowsNoChange(m_st, after))
        return false;
    return !m_bLeased || ::fcntl(m_fd.Get(), F_GETLEASE) == F_RDLCK;
}

bool CSourceFile::ShowsNoChange(const struct stat& before, const struct stat& after) {
    return after.st_size == before.st_size && SameTime(after.st_mtim, before.st_mtim) &&
           SameTime(after.st_ctim, before.st_ctim);
}
