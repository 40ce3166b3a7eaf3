#include "platform/WinBase.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <new>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

// Every copy is a handful of system calls on small files, so the count of calls is what
// the copy costs: sizes come from the fstat made anyway, paths are built on the stack, and no
// copy waits for the disk. A replaced target still survives a power cut as the old file or
// the new one: ext4 starts writing a file's data out when the file is renamed over another,
// and its journal commits the rename only with that data.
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
// its length. The program's name in it keeps it apart from the names of other programs'
// files, which the removal of abandoned copies must never touch.
int FormatCopyName(char* buffer, std::size_t room, unsigned nProcess, unsigned n) {
    return std::snprintf(buffer, room, ".QELPcopy-%x-%x.tmp", nProcess, n);
}

// The number of the process that made the copy of this name; FALSE when FormatCopyName
// does not make exactly this name (no leading zeros, signs or upper-case digits).
bool ParseCopyName(const char* name, unsigned& nProcess) {
    unsigned n = 0;
    char made[64];
    return std::sscanf(name, ".QELPcopy-%x-%x.tmp", &nProcess, &n) == 2 &&
           FormatCopyName(made, sizeof made, nProcess, n) > 0 && std::strcmp(made, name) == 0;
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

// A folder as the file system knows it. The time it was made tells a folder from a later one
// that got the number of a removed one.
struct SFolderIdentity {
    std::uint64_t uDevice = 0;
    std::uint64_t uInode = 0;
    std::int64_t nBirth = 0; // nanoseconds; 0 where the file system keeps no such time
    bool operator==(const SFolderIdentity&) const = default;
};

bool IdentifyFolder(const char* pszFolder, SFolderIdentity& identity) {
    struct statx sx {};
    if (::statx(AT_FDCWD, pszFolder, 0, STATX_INO | STATX_BTIME, &sx) != 0)
        return false;
    identity.uDevice = (std::uint64_t{sx.stx_dev_major} << 32) | sx.stx_dev_minor;
    identity.uInode = sx.stx_ino;
    identity.nBirth = (sx.stx_mask & STATX_BTIME) == 0
                          ? 0
                          : sx.stx_btime.tv_sec * std::int64_t{1000000000} + sx.stx_btime.tv_nsec;
    return true;
}

// Whether the folder is one that this process has not cleaned yet; a replacing run asks
// before every replacement, so it costs one statx.
bool IsNewFolderToClean(const char* pszFolder) {
    static std::mutex s_mutex;
    static SFolderIdentity s_cleaned;
    SFolderIdentity identity;
    if (!IdentifyFolder(pszFolder, identity))
        return false;
    const std::lock_guard<std::mutex> lock(s_mutex);
    if (identity == s_cleaned)
        return false;
    s_cleaned = identity;
    return true;
}

// A process killed while one of its copies had a name leaves that file behind. The first
// copy of a process that names a file in a folder removes the ones whose process is gone; a
// process that is still there, or whose number has been taken again, keeps its file. Only
// regular files of a name that FormatCopyName makes are touched.
void RemoveAbandonedCopies(const char* pszFolder) {
    if (!IsNewFolderToClean(pszFolder))
        return;
    DIR* dir = ::opendir(pszFolder);
    if (dir == nullptr)
        return;
    while (const dirent* entry = ::readdir(dir)) {
        unsigned nProcess = 0;
        if (!ParseCopyName(entry->d_name, nProcess) || nProcess == CopyProcessNumber())
            continue;
        struct stat file {};
        if (::fstatat(::dirfd(dir), entry->d_name, &file, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(file.st_mode))
            continue;
        if (::kill(static_cast<pid_t>(nProcess), 0) != 0 && errno == ESRCH)
            ::unlinkat(::dirfd(dir), entry->d_name, 0);
    }
    ::closedir(dir);
}

bool IsCopyRangeRefused(int error) {
    return error == EXDEV || error == EINVAL || error == ENOSYS || error == EOPNOTSUPP;
}

bool WriteAll(int out, const char* data, std::size_t size) {
    for (std::size_t done = 0; done < size;) {
        const ssize_t n = ::write(out, data + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Moves data from the source's offset to the copy's: by the kernel's copy until the file
// systems refuse it, then by sendfile, then by read and write. Once refused, a way is not
// tried again for the rest of the file.
class CDataMover {
public:
    // Moves up to length bytes and adds the count to moved; fewer when the source ends
    // first. FALSE on a failure to read or write.
    bool Move(int in, int out, off_t length, off_t& moved) {
        constexpr off_t kMaxChunk = off_t{1} << 30;
        for (off_t left = length; left > 0;) {
            if (m_way == Way::ReadWrite)
                return MoveByReadWrite(in, out, left, moved);
            const auto chunk = static_cast<std::size_t>(left < kMaxChunk ? left : kMaxChunk);
            const ssize_t n = m_way == Way::Range
                                  ? ::copy_file_range(in, nullptr, out, nullptr, chunk, 0)
                                  : ::sendfile(out, in, nullptr, chunk);
            if (n > 0) {
                left -= n;
                moved += n;
                continue;
            }
            if (n == 0)
                return true;
            if (errno == EINTR)
                continue;
            if (m_way == Way::Range && IsCopyRangeRefused(errno)) {
                m_way = Way::Send;
                continue;
            }
            if (errno != EINVAL && errno != ENOSYS)
                return false;
            m_way = Way::ReadWrite;
        }
        return true;
    }

    // Reads until the source says it has ended, whatever its size said: files under /proc
    // say 0 and hold more, and the kernel's copy trusts the size.
    bool MoveToEnd(int in, int out) {
        char probe[512];
        ssize_t got;
        do {
            got = ::read(in, probe, sizeof probe);
        } while (got < 0 && errno == EINTR);
        if (got <= 0)
            return got == 0;
        off_t moved = 0;
        return WriteAll(out, probe, static_cast<std::size_t>(got)) &&
               MoveByReadWrite(in, out, kUnbounded, moved);
    }

private:
    static constexpr off_t kUnbounded = static_cast<off_t>(~0ull >> 1);

    static bool MoveByReadWrite(int in, int out, off_t length, off_t& moved) {
        constexpr std::size_t kBufferSize = 256 * 1024;
        const std::unique_ptr<char[]> buffer(new (std::nothrow) char[kBufferSize]);
        if (!buffer)
            return false;
        for (off_t left = length; left > 0;) {
            const std::size_t want = left < static_cast<off_t>(kBufferSize)
                                         ? static_cast<std::size_t>(left)
                                         : kBufferSize;
            const ssize_t got = ::read(in, buffer.get(), want);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                return got == 0;
            if (!WriteAll(out, buffer.get(), static_cast<std::size_t>(got)))
                return false;
            left -= got;
            moved += got;
        }
        return true;
    }

    enum class Way { Range, Send, ReadWrite };
    Way m_way = Way::Range;
};

// Copies the source's data to its end, from offset 0 of both files. A file of size 0 is
// read until it ends; any other is copied to its size, since one that grew or shrank meanwhile
// fails the check after the copy, which spares every file a read at its end. A file with
// fewer blocks than its size needs has holes: where the file system says where they are,
// only the stretches of data are copied and the holes stay holes in the copy.
bool CopyData(int in, int out, const struct stat& st) {
    CDataMover mover;
    if (st.st_size == 0)
        return mover.MoveToEnd(in, out);
    bool bHoles = st.st_blocks * 512 < st.st_size;
    for (off_t pos = 0; pos < st.st_size;) {
        off_t start = pos;
        off_t end = st.st_size;
        if (bHoles) {
            start = ::lseek(in, pos, SEEK_DATA);
            if (start < 0 && errno == ENXIO) // holes from here to the end
                return ::ftruncate(out, st.st_size) == 0;
            end = start < 0 ? -1 : ::lseek(in, start, SEEK_HOLE);
            if (end < 0) {
                if (pos != 0) // it said before, so this is a failure to read
                    return false;
                bHoles = false;
                start = 0;
                end = st.st_size;
            }
            if (::lseek(in, start, SEEK_SET) < 0 || ::lseek(out, start, SEEK_SET) < 0)
                return false;
        }
        off_t moved = 0;
        if (!mover.Move(in, out, end - start, moved))
            return false;
        if (moved < end - start)
            return true;
        pos = end;
    }
    return true;
}

bool SameTime(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// The data, then the modification time; the bits were given when the file was made. A
// source whose size or modification time changed while it was copied was being written,
// and the copy may hold a mix: it fails.
bool FillCopy(int in, int out, const struct stat& st) {
    struct stat after {};
    if (!CopyData(in, out, st) || ::fstat(in, &after) != 0 || after.st_size != st.st_size ||
        !SameTime(after.st_mtim, st.st_mtim))
        return false;
    const timespec times[2] = {{0, UTIME_OMIT}, st.st_mtim};
    return ::futimens(out, times) == 0;
}

// The bits a copy is made with: the source's read, write and execute bits, which the umask
// or the folder's default ACL then narrow as for any new file. Set-ID and sticky bits are
// never copied, so a copy made by root is no set-user-ID program of root's.
mode_t CopyMode(const struct stat& st) {
    return st.st_mode & 0777;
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

// Whether the last target was there already.
std::atomic<bool> s_bReplacing{false};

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

// Puts the finished unnamed file in place. Linking it under the target's name is all a new
// target needs and never replaces a file; a present one is replaced by renaming over it,
// which needs a name to rename from. Renaming over the old file, rather than swapping the
// two names, is what makes ext4 write the new data out before the rename is committed.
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
    s_bReplacing.store(true, std::memory_order_relaxed);
    RemoveAbandonedCopies(target.Folder());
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

// A named copy, renamed over the target when complete, for a target examined first: where
// the file system has no unnamed files (and may lack hard links to refuse an existing target
// with), and for a target known to be there.
bool CopyThroughNamed(int in, const struct stat& st, CTargetPath& target, const char* pszTarget,
                      Existing existing) {
    switch (existing) {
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
        fd = OpenPath(temp, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, CopyMode(st));
        if (fd < 0 && errno != EEXIST)
            return false;
    }
    CDescriptor out(fd);
    if (FillCopy(in, out.Get(), st) && out.Close() && ::rename(temp, pszTarget) == 0)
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

    // A replacing run replaces file after file, so once a target was there the next one is
    // looked at first. One that is there is replaced by a named copy renamed over it, which
    // spares the unnamed file its link under a temporary name and the kernel its keeping of
    // a file without a name; a new target is linked in unnamed.
    if (s_bReplacing.load(std::memory_order_relaxed)) {
        const Existing existing = ExaminePresent(lpNewFileName, st, bFailIfExists);
        if (existing != Existing::None)
            return CopyThroughNamed(in.Get(), st, target, lpNewFileName, existing) ? TRUE : FALSE;
        s_bReplacing.store(false, std::memory_order_relaxed);
    }
    const int fd = OpenPath(target.Folder(), O_TMPFILE | O_WRONLY | O_CLOEXEC, CopyMode(st));
    if (fd < 0 && errno != EOPNOTSUPP && errno != EISDIR)
        return FALSE;
    if (fd < 0) {
        const Existing existing = ExaminePresent(lpNewFileName, st, bFailIfExists);
        return CopyThroughNamed(in.Get(), st, target, lpNewFileName, existing) ? TRUE : FALSE;
    }
    // An unnamed file that is never linked vanishes with its descriptor: a failure
    // leaves nothing to clean up. The target is examined only once linking shows it is
    // there, which spares a new target the call.
    CDescriptor out(fd);
    if (!FillCopy(in.Get(), out.Get(), st))
        return FALSE;
    return PlaceUnnamed(out.Get(), target, lpNewFileName, st, bFailIfExists) ? TRUE : FALSE;
}
