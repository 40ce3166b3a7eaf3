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

// The number this process puts in the names of its copies: its own, or for a forked child
// its parent's.
unsigned CopyProcessNumber() {
    static const auto s_nProcess = static_cast<unsigned>(::getpid());
    return s_nProcess;
}

// The hidden name of the nth named copy of the process numbered nProcess, in room bytes;
// its length.
int FormatCopyName(char* buffer, std::size_t room, unsigned nProcess, unsigned n) {
    return std::snprintf(buffer, room, ".copy-%x-%x.tmp", nProcess, n);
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
    // when the path would be too long. A forked child keeps its parent's number, and a
    // name that is taken only costs the caller another try.
    const char* NextTempName() {
        static std::atomic<unsigned> s_nCounter{0};
        std::memcpy(m_szTemp, m_szFolder, m_nPrefix);
        const std::size_t room = sizeof m_szTemp - m_nPrefix;
        const int n = FormatCopyName(m_szTemp + m_nPrefix, room, CopyProcessNumber(), s_nCounter++);
        return n > 0 && static_cast<std::size_t>(n) < room ? m_szTemp : nullptr;
    }

private:
    char m_szFolder[PATH_MAX];
    char m_szTemp[PATH_MAX];
    std::size_t m_nPrefix = 0;
    bool m_bValid = false;
};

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
// bits and times go on last, after every write. A file made with the source's bits
// keeps them unless the umask or a default ACL took some away; an fstat, which writes
// nothing, is much cheaper than the fchmod it spares in the usual case.
bool FillCopy(int in, int out, const struct stat& st, bool bMadeWithMode) {
    if (!CopyData(in, out, st.st_size))
        return false;
    const mode_t mode = st.st_mode & 07777;
    struct stat made {};
    const bool bModeKept =
        bMadeWithMode && ::fstat(out, &made) == 0 && (made.st_mode & 07777) == mode;
    if (!bModeKept && ::fchmod(out, mode) != 0)
        return false;
    const timespec times[2] = {{0, UTIME_OMIT}, st.st_mtim};
    return ::futimens(out, times) == 0;
}

// Only the owner or a privileged process may read without updating the access time, which
// spares the source's inode a write; once refused, it is not asked for again.
int OpenSource(const char* path) {
    static std::atomic<bool> s_bNoAtimeRefused{false};
    constexpr int kFlags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    if (!s_bNoAtimeRefused.load(std::memory_order_relaxed)) {
        const int fd = OpenPath(path, kFlags | O_NOATIME);
        if (fd >= 0 || errno != EPERM)
            return fd;
        s_bNoAtimeRefused.store(true, std::memory_order_relaxed);
    }
    return OpenPath(path, kFlags);
}

enum class Existing { None, Same, Keep, Replace };

// What the file at the target's name asks for: Same when it is the source itself, Keep when
// it must stay (a folder, bFailIfExists, or it cannot be examined).
Existing ExaminePresent(const char* pszTarget, const struct stat& source, bool bFailIfExists) {
    struct stat st {};
    if (::stat(pszTarget, &st) != 0)
        return errno == ENOENT ? Existing::None : Existing::Keep;
    if (st.st_dev == source.st_dev && st.st_ino == source.st_ino)
        return Existing::Same;
    return bFailIfExists || S_ISDIR(st.st_mode) ? Existing::Keep : Existing::Replace;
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

// Swapping the names, where the file system can, spares ext4 the flush of the new data
// that a rename over an existing file starts; the old file then goes with its new name.
bool ReplaceByName(const char* temp, const char* pszTarget) {
    if (::renameat2(AT_FDCWD, temp, AT_FDCWD, pszTarget, RENAME_EXCHANGE) == 0) {
        ::unlink(temp);
        return true;
    }
    return (errno == EINVAL || errno == ENOSYS) && ::rename(temp, pszTarget) == 0;
}

// Puts the finished unnamed file in place. Linking it under the target's name is all a new
// target needs and never replaces a file; a present one is replaced through a temporary
// name, as renaming needs a name to rename from.
bool PlaceUnnamed(int fd, CTargetPath& target, const char* pszTarget, const struct stat& source,
                  bool bFailIfExists) {
    if (LinkUnnamed(fd, pszTarget))
        return true;
    if (errno != EEXIST)
        return false;
    switch (ExaminePresent(pszTarget, source, bFailIfExists)) {
    case Existing::Same:
        return true;
    case Existing::Keep:
        return false;
    case Existing::None: // a link to nothing, which is replaced as a file would be
        if (bFailIfExists)
            return false;
        break;
    case Existing::Replace:
        break;
    }
    for (;;) {
        const char* temp = target.NextTempName();
        if (temp == nullptr)
            return false;
        if (LinkUnnamed(fd, temp)) {
            if (ReplaceByName(temp, pszTarget))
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
        while (const dirent* entry = ::readdir(dir)) {
            unsigned nProcess = 0;
            unsigned n = 0;
            char name[64];
            if (std::sscanf(entry->d_name, ".copy-%x-%x.tmp", &nProcess, &n) != 2 ||
                FormatCopyName(name, sizeof name, nProcess, n) <= 0 ||
                std::strcmp(name, entry->d_name) != 0 || nProcess == CopyProcessNumber())
                continue;
            if (::kill(static_cast<pid_t>(nProcess), 0) != 0 && errno == ESRCH)
                ::unlinkat(::dirfd(dir), entry->d_name, 0);
        }
    }
    ::closedir(dir);
}

// Where the file system has no unnamed files: a named one, private until complete. The
// target is examined first, since such file systems may lack hard links to refuse an
// existing target with.
bool CopyThroughNamed(int in, const struct stat& st, CTargetPath& target, const char* pszTarget,
                      bool bFailIfExists) {
    switch (ExaminePresent(pszTarget, st, bFailIfExists)) {
    case Existing::Same:
        return true;
    case Existing::Keep:
        return false;
    case Existing::None:
    case Existing::Replace:
        break;
    }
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
    if (FillCopy(in, out.Get(), st, false) && out.Close() && ::rename(temp, pszTarget) == 0)
        return true;
    ::unlink(temp);
    return false;
}

} // namespace

BOOL CopyFileA(LPCSTR lpExistingFileName, LPCSTR lpNewFileName, BOOL bFailIfExists) {
    if (lpExistingFileName == nullptr || lpNewFileName == nullptr)
        return FALSE;
    CTargetPath target(lpNewFileName);
    if (!target.IsValid())
        return FALSE;
    // O_NONBLOCK keeps a FIFO without a writer from holding the open up, and the fstat
    // then refuses all but regular files, which ignore the flag.
    CDescriptor in(OpenSource(lpExistingFileName));
    if (in.Get() < 0)
        return FALSE;
    struct stat st {};
    if (::fstat(in.Get(), &st) != 0 || !S_ISREG(st.st_mode))
        return FALSE;

    const int fd = OpenPath(target.Folder(), O_TMPFILE | O_WRONLY | O_CLOEXEC, st.st_mode & 07777);
    if (fd < 0 && errno != EOPNOTSUPP && errno != EISDIR)
        return FALSE;
    if (fd < 0)
        return CopyThroughNamed(in.Get(), st, target, lpNewFileName, bFailIfExists) ? TRUE : FALSE;
    // An unnamed file that is never linked vanishes with its descriptor: a failure
    // leaves nothing to clean up. The target is examined only once linking shows it is
    // there, which spares a new target the call.
    CDescriptor out(fd);
    if (!FillCopy(in.Get(), out.Get(), st, true))
        return FALSE;
    return PlaceUnnamed(out.Get(), target, lpNewFileName, st, bFailIfExists) ? TRUE : FALSE;
}
