#include "platform/WinBase.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <new>
#include <sys/resource.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

// Every copy is a handful of system calls on small files, so the count of calls is what
// the copy costs: sizes come from the one fstat, paths are built on the stack, and nothing
// is flushed to the disk.
namespace {

class CDescriptor {
public:
    explicit CDescriptor(int fd) : m_fd(fd) {}
    CDescriptor(const CDescriptor&) = delete;
    CDescriptor& operator=(const CDescriptor&) = delete;
    ~CDescriptor() {
        if (m_fd >= 0)
            ::close(m_fd);
    }

    int Get() const { return m_fd; }
    // Closes now; FALSE when the file system reports a failure on closing.
    bool Close() {
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0 || errno == EINTR;
    }

private:
    int m_fd;
};

int OpenPath(const char* path, int flags, mode_t mode = 0) {
    int fd;
    do {
        fd = ::open(path, flags, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// The hidden name of the nth named copy of process pid, in room bytes; its length.
int FormatCopyName(char* buffer, std::size_t room, unsigned pid, unsigned n) {
    return std::snprintf(buffer, room, ".copy-%x-%x.tmp", pid, n);
}

// The target's folder and the names built in it, in fixed buffers: a path longer than the
// kernel takes would fail anyway.
class CTargetPath {
public:
    explicit CTargetPath(const char* pszTarget) {
        const char* slash = std::strrchr(pszTarget, '/');
        m_nPrefix = slash == nullptr ? 0 : static_cast<std::size_t>(slash - pszTarget) + 1;
        m_bValid = m_nPrefix < sizeof m_szFolder && pszTarget[m_nPrefix] != '\0';
        if (!m_bValid)
            return;
        if (m_nPrefix == 0) {
            std::strcpy(m_szFolder, ".");
            return;
        }
        std::memcpy(m_szFolder, pszTarget, m_nPrefix);
        m_szFolder[m_nPrefix] = '\0';
    }

    // FALSE when the path ends in "/" or its folder is too long.
    bool IsValid() const { return m_bValid; }
    const char* Folder() const { return m_szFolder; }
    // A hidden name in the target's folder no other copy of this process uses; nullptr
    // when the path would be too long.
    const char* NextTempName() {
        static std::atomic<unsigned> s_nCounter{0};
        std::memcpy(m_szTemp, m_szFolder, m_nPrefix);
        const std::size_t room = sizeof m_szTemp - m_nPrefix;
        const int n = FormatCopyName(m_szTemp + m_nPrefix, room, static_cast<unsigned>(::getpid()),
                                     s_nCounter++);
        return n > 0 && static_cast<std::size_t>(n) < room ? m_szTemp : nullptr;
    }

private:
    char m_szFolder[PATH_MAX];
    char m_szTemp[PATH_MAX];
    std::size_t m_nPrefix = 0;
    bool m_bValid = false;
};

// A write at or past RLIMIT_FSIZE raises SIGXFSZ, which ends the process; a copy that
// would need one fails here instead.
bool FitsFileSizeLimit(off_t size) {
    if (size == 0)
        return true;
    rlimit limit{};
    if (::getrlimit(RLIMIT_FSIZE, &limit) != 0)
        return false;
    return limit.rlim_cur == RLIM_INFINITY || static_cast<rlim_t>(size) <= limit.rlim_cur;
}

bool IsCopyRangeRefused(int error) {
    return error == EXDEV || error == EINVAL || error == ENOSYS || error == EOPNOTSUPP;
}

bool CopyByReadWrite(int in, int out, off_t left) {
    constexpr std::size_t kBufferSize = 256 * 1024;
    const std::unique_ptr<char[]> buffer(new (std::nothrow) char[kBufferSize]);
    if (!buffer)
        return false;
    while (left > 0) {
        const std::size_t want =
            left < static_cast<off_t>(kBufferSize) ? static_cast<std::size_t>(left) : kBufferSize;
        const ssize_t got = ::read(in, buffer.get(), want);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return got == 0;
        for (ssize_t done = 0; done < got;) {
            const ssize_t n =
                ::write(out, buffer.get() + done, static_cast<std::size_t>(got - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            done += n;
        }
        left -= got;
    }
    return true;
}

// Copies size bytes from the current offsets, by the kernel where it can. A source that
// ends early has shrunk since the fstat; the copy then ends where the source now does.
bool CopyData(int in, int out, off_t size) {
    constexpr off_t kMaxChunk = off_t{1} << 30;
    bool bRangeRefused = false;
    off_t left = size;
    while (left > 0) {
        const auto chunk = static_cast<std::size_t>(left < kMaxChunk ? left : kMaxChunk);
        const ssize_t n = bRangeRefused ? ::sendfile(out, in, nullptr, chunk)
                                        : ::copy_file_range(in, nullptr, out, nullptr, chunk, 0);
        if (n > 0) {
            left -= n;
            continue;
        }
        if (n == 0)
            return true;
        if (errno == EINTR)
            continue;
        if (!bRangeRefused && IsCopyRangeRefused(errno)) {
            bRangeRefused = true;
            continue;
        }
        if (errno == EINVAL || errno == ENOSYS)
            return CopyByReadWrite(in, out, left);
        return false;
    }
    return true;
}

// Data, then permission bits and modification time; the file is still private, so the
// bits and times go on last, after every write.
bool FillCopy(int in, int out, const struct stat& st) {
    if (!CopyData(in, out, st.st_size))
        return false;
    if (::fchmod(out, st.st_mode & 07777) != 0)
        return false;
    const timespec times[2] = {{0, UTIME_OMIT}, st.st_mtim};
    return ::futimens(out, times) == 0;
}

// Gives the unnamed file a name. AT_EMPTY_PATH needs a privilege many processes lack;
// once it has been refused and the /proc link worked instead, only that is tried.
bool LinkUnnamed(int fd, const char* path) {
    static std::atomic<bool> s_bEmptyPathRefused{false};
    if (!s_bEmptyPathRefused.load(std::memory_order_relaxed)) {
        if (::linkat(fd, "", AT_FDCWD, path, AT_EMPTY_PATH) == 0)
            return true;
        if (errno != ENOENT && errno != EPERM)
            return false;
    }
    char proc[32];
    std::snprintf(proc, sizeof proc, "/proc/self/fd/%d", fd);
    if (::linkat(AT_FDCWD, proc, AT_FDCWD, path, AT_SYMLINK_FOLLOW) != 0)
        return false;
    s_bEmptyPathRefused.store(true, std::memory_order_relaxed);
    return true;
}

// Puts the finished unnamed file in place. A new target is linked under its own name,
// which also refuses to replace one that appeared meanwhile; an existing one is replaced
// by a rename, which needs a name to rename from.
bool PlaceUnnamed(int fd, CTargetPath& target, const char* pszTarget, bool bExists,
                  bool bFailIfExists) {
    if (!bExists) {
        if (LinkUnnamed(fd, pszTarget))
            return true;
        if (errno != EEXIST || bFailIfExists)
            return false;
    }
    for (;;) {
        const char* temp = target.NextTempName();
        if (temp == nullptr)
            return false;
        if (LinkUnnamed(fd, temp)) {
            if (::rename(temp, pszTarget) == 0)
                return true;
            ::unlink(temp);
            return false;
        }
        if (errno != EEXIST)
            return false;
    }
}

// A process killed in the middle of a named copy leaves that file behind. The first named
// copy of a process into a folder removes the ones whose process is gone; a process that is
// still there, or whose number has been taken again, keeps its file. Only names that
// FormatCopyName makes are touched.
void RemoveAbandonedCopies(const char* pszFolder) {
    static std::atomic<dev_t> s_cleanedDev{0};
    static std::atomic<ino_t> s_cleanedIno{0};
    DIR* dir = ::opendir(pszFolder);
    if (dir == nullptr)
        return;
    struct stat st {};
    if (::fstat(::dirfd(dir), &st) == 0 &&
        (st.st_dev != s_cleanedDev.load() || st.st_ino != s_cleanedIno.load())) {
        s_cleanedDev = st.st_dev;
        s_cleanedIno = st.st_ino;
        const auto self = static_cast<unsigned>(::getpid());
        while (const dirent* entry = ::readdir(dir)) {
            unsigned pid = 0;
            unsigned n = 0;
            char name[64];
            if (std::sscanf(entry->d_name, ".copy-%x-%x.tmp", &pid, &n) != 2 ||
                FormatCopyName(name, sizeof name, pid, n) <= 0 ||
                std::strcmp(name, entry->d_name) != 0 || pid == self)
                continue;
            if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
                ::unlinkat(::dirfd(dir), entry->d_name, 0);
        }
    }
    ::closedir(dir);
}

// Where the file system has no unnamed files: a named one, private until complete.
bool CopyThroughNamed(int in, const struct stat& st, CTargetPath& target, const char* pszTarget,
                      bool bFailIfExists) {
    RemoveAbandonedCopies(target.Folder());
    const char* temp = nullptr;
    int fd = -1;
    while (fd < 0) {
        temp = target.NextTempName();
        if (temp == nullptr)
            return false;
        fd = OpenPath(temp, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST)
            return false;
    }
    CDescriptor out(fd);
    bool bDone = FillCopy(in, out.Get(), st) && out.Close();
    if (bDone && bFailIfExists)
        bDone = ::link(temp, pszTarget) == 0;
    else if (bDone)
        bDone = ::rename(temp, pszTarget) == 0;
    if (bFailIfExists || !bDone)
        ::unlink(temp);
    return bDone;
}

} // namespace

BOOL CopyFileA(LPCSTR lpExistingFileName, LPCSTR lpNewFileName, BOOL bFailIfExists) {
    if (lpExistingFileName == nullptr || lpNewFileName == nullptr)
        return FALSE;
    CTargetPath target(lpNewFileName);
    if (!target.IsValid())
        return FALSE;
    // O_NONBLOCK keeps a FIFO without a writer from holding the open up; it is refused
    // right after. Regular files ignore the flag.
    CDescriptor in(OpenPath(lpExistingFileName, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (in.Get() < 0)
        return FALSE;
    struct stat st {};
    if (::fstat(in.Get(), &st) != 0 || !S_ISREG(st.st_mode) || !FitsFileSizeLimit(st.st_size))
        return FALSE;

    struct stat old {};
    const bool bExists = ::stat(lpNewFileName, &old) == 0;
    if (!bExists && errno != ENOENT)
        return FALSE;
    if (bExists && old.st_dev == st.st_dev && old.st_ino == st.st_ino)
        return TRUE;
    if (bExists && (bFailIfExists || S_ISDIR(old.st_mode)))
        return FALSE;

    const int fd = OpenPath(target.Folder(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0 && errno != EOPNOTSUPP && errno != EISDIR)
        return FALSE;
    if (fd < 0)
        return CopyThroughNamed(in.Get(), st, target, lpNewFileName, bFailIfExists) ? TRUE : FALSE;
    // An unnamed file that is never linked vanishes with its descriptor: a failure
    // leaves nothing to clean up.
    CDescriptor out(fd);
    if (!FillCopy(in.Get(), out.Get(), st))
        return FALSE;
    return PlaceUnnamed(out.Get(), target, lpNewFileName, bExists, bFailIfExists) ? TRUE : FALSE;
}
