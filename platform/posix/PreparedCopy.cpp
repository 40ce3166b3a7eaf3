#include "platform/PreparedCopy.h"

#include "platform/TempCopies.h"
#include "platform/posix/CopyData.h"
#include "platform/posix/Descriptor.h"
#include "platform/posix/SourceFile.h"
#include "platform/posix/SpentCopies.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <new>
#include <string>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

// Every copy is a handful of system calls on small files, so the count of calls is what
// the copy costs: sizes come from the fstat made anyway, and no copy waits for the disk. A
// replaced target still survives a power cut as the old file or the new one: ext4 starts
// writing a file's data out when the file is renamed over another, and its journal commits
// the rename only with that data.
class CPreparedCopy {
public:
    std::string m_strTarget;
    std::string m_strFolder; // the target's folder with its "/", empty for the current one
    std::string m_strTemp;   // the named copy's path until it is placed; empty for an unnamed one
    CDescriptor m_out;       // the copy, locked once it has a name, until it is placed
    bool m_bNamed = false;   // made under a name, where the file system has no unnamed files
    bool m_bLocked = false;  // its lock was taken, for a name of its own
    dev_t m_sourceDevice = 0;
    ino_t m_sourceInode = 0;
    bool m_bFailIfExists = false;
};

void CPreparedCopyDrop::operator()(CPreparedCopy* pCopy) const noexcept {
    if (pCopy == nullptr)
        return;
    if (!pCopy->m_strTemp.empty())
        ::unlink(pCopy->m_strTemp.c_str());
    delete pCopy;
}

namespace {

// The folder as open() takes it.
const char* FolderPath(const std::string& folder) {
    return folder.empty() ? "." : folder.c_str();
}

// Gives the copy its own name; a file there already is never replaced. Where the file
// system cannot refuse a present name, none is there but by the rarest chance: only this
// copy gives its inode's number to a name.
bool RenameWithoutReplacing(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    return (errno == EINVAL || errno == ENOSYS) && ::rename(from.c_str(), to.c_str()) == 0;
}

// The copy's hidden name renamed over the target, after which the copy has no name to
// remove.
bool RenameOverTarget(CPreparedCopy& copy) {
    if (::rename(copy.m_strTemp.c_str(), copy.m_strTarget.c_str()) != 0)
        return false;
    copy.m_strTemp.clear();
    return true;
}

// The hidden name, in the target's folder, of the copy open as fd, whose lock it takes
// first; empty when fd cannot be examined.
std::string LockedTempName(CPreparedCopy& copy, int fd) {
    struct stat st {};
    if (::flock(fd, LOCK_EX) != 0)
        return {};
    copy.m_bLocked = true;
    if (::fstat(fd, &st) != 0)
        return {};
    char name[kTempNameSize];
    FormatTempName(name, st.st_ino);
    return copy.m_strFolder + name;
}

// The bits a copy is made with: the source's read, write and execute bits, which the umask
// or the folder's default ACL then narrow as for any new file. Set-ID and sticky bits are
// never copied, so a copy made by root is no set-user-ID program of root's.
mode_t CopyMode(const struct stat& st) {
    return st.st_mode & 0777;
}

// The modification time, once the data is in and the source is known unchanged; the bits
// were given when the file was made.
bool FinishCopy(const CSourceFile& source, int out) {
    const timespec times[2] = {{0, UTIME_OMIT}, source.Stat().st_mtim};
    return ::futimens(out, times) == 0;
}

// Why the call that just failed failed: the room on the disk or in the user's quota, or the
// descriptors of the process or of the system, which other copies made meanwhile may hold.
CopyFailure FailureOfCall() {
    switch (errno) {
    case ENOSPC:
    case EDQUOT:
        return CopyFailure::NoRoom;
    case EMFILE:
    case ENFILE:
        return CopyFailure::NoDescriptors;
    default:
        return CopyFailure::Other;
    }
}

// A number for a file's first name that no other copy of this process uses at the same time;
// a name that is taken all the same (by a forked child, another run, another file) only costs
// another try.
std::uint64_t NextFirstNumber() {
    static const std::uint64_t s_uStart = [] {
        std::uint64_t uStart = 0;
        return ::getrandom(&uStart, sizeof uStart, GRND_NONBLOCK) == sizeof uStart
                   ? uStart
                   : static_cast<std::uint64_t>(::getpid()) << 32;
    }();
    static std::atomic<std::uint64_t> s_uNext{0};
    return s_uStart + s_uNext++;
}

// Where the file system has no unnamed files: a new hidden file for the copy, made under a
// first name and then, once locked, given the name of its own inode, which it keeps until it
// is renamed over the target. The first name is the only one a kill can leave that the sweep
// will not remove, and it is held for three system calls.
bool CreateNamedCopy(CPreparedCopy& copy, mode_t mode) {
    RemoveAbandonedTempEntries(copy.m_strFolder);
    for (;;) {
        char first[kTempNameSize];
        FormatTempName(first, NextFirstNumber());
        const std::string path = copy.m_strFolder + first;
        const int fd = OpenPath(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0)
            return false;
        copy.m_out = CDescriptor(fd);
        copy.m_strTemp = path;
        std::string named = LockedTempName(copy, fd);
        if (named.empty() || !RenameWithoutReplacing(path, named))
            return false;
        copy.m_strTemp = std::move(named);
        return true;
    }
}

// A file system without unnamed files may be one that reports a failed write only when the
// file is closed (NFS does); the copy stays open to keep its lock, so a second descriptor of
// it is closed instead, which asks the same.
bool ReportsNoWriteError(const CPreparedCopy& copy) {
    CDescriptor second(::dup(copy.m_out.Get()));
    return second.IsOpen() && second.Close();
}

enum class Existing { None, Same, Keep, Replace };

// What the file at the target's name asks for: Same when it is the source itself, Keep when
// it must stay (a folder, bFailIfExists, or it cannot be examined).
Existing ExaminePresent(const CPreparedCopy& copy) {
    struct stat st {};
    if (::stat(copy.m_strTarget.c_str(), &st) != 0)
        return errno == ENOENT ? Existing::None : Existing::Keep;
    if (st.st_dev == copy.m_sourceDevice && st.st_ino == copy.m_sourceInode)
        return Existing::Same;
    return copy.m_bFailIfExists || S_ISDIR(st.st_mode) ? Existing::Keep : Existing::Replace;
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

// Replaces the target by renaming a hidden name of the unnamed copy over it. Renaming over
// the old file, rather than swapping the two names, is what makes ext4 write the new data
// out before the rename is committed.
bool ReplaceByUnnamed(CPreparedCopy& copy) {
    RemoveAbandonedTempEntries(copy.m_strFolder);
    std::string temp = LockedTempName(copy, copy.m_out.Get());
    if (temp.empty() || !LinkUnnamed(copy.m_out.Get(), temp.c_str()))
        return false;
    copy.m_strTemp = std::move(temp);
    return RenameOverTarget(copy);
}

// Whether the last target placed was there already: a replacing run replaces file after
// file, so the next target is looked at before it is linked.
std::atomic<bool> s_bReplacing{false};

// Puts the finished unnamed file in place. Linking it under the target's name is all a new
// target needs and never replaces a file; a present one is replaced by renaming over it,
// which needs a name to rename from.
bool PlaceUnnamed(CPreparedCopy& copy) {
    Existing existing = Existing::None;
    if (s_bReplacing.load(std::memory_order_relaxed))
        existing = ExaminePresent(copy);
    if (existing == Existing::None) {
        if (LinkUnnamed(copy.m_out.Get(), copy.m_strTarget.c_str())) {
            s_bReplacing.store(false, std::memory_order_relaxed);
            return true;
        }
        if (errno != EEXIST)
            return false;
        existing = ExaminePresent(copy);
        // A link to nothing, which is replaced as a file would be.
        if (existing == Existing::None && !copy.m_bFailIfExists)
            existing = Existing::Replace;
    }
    switch (existing) {
    case Existing::Same:
        return true;
    case Existing::None:
    case Existing::Keep:
        return false;
    case Existing::Replace:
        break;
    }
    s_bReplacing.store(true, std::memory_order_relaxed);
    return ReplaceByUnnamed(copy);
}

// A named copy is renamed over the target, which is examined first: the file system may
// lack the hard links to refuse an existing target with.
bool PlaceNamed(CPreparedCopy& copy) {
    switch (ExaminePresent(copy)) {
    case Existing::Same:
        return true;
    case Existing::Keep:
        return false;
    case Existing::None:
    case Existing::Replace:
        break;
    }
    return RenameOverTarget(copy);
}

// The cause is taken from the call that fails: opening the source, making the file, writing
// its data, and the write errors a named copy reports only when it is closed.
SMadeCopy MakeCopy(const CString& strSource, const CString& strTarget, BOOL bFailIfExists) {
    const std::string_view target = strTarget.View();
    const std::size_t slash = target.rfind('/');
    const std::size_t prefix = slash == std::string_view::npos ? 0 : slash + 1;
    if (prefix == target.size())
        return {nullptr, CopyFailure::Other};
    DropSpentCopies();
    CSourceFile source;
    errno = 0; // no regular file fails with no error of its own
    if (!source.Open(strSource))
        return {nullptr, FailureOfCall()};
    PreparedCopyPtr copy(new CPreparedCopy);
    copy->m_strTarget = target;
    copy->m_strFolder = target.substr(0, prefix);
    copy->m_sourceDevice = source.Stat().st_dev;
    copy->m_sourceInode = source.Stat().st_ino;
    copy->m_bFailIfExists = bFailIfExists != FALSE;

    // An unnamed file that is never linked vanishes with its descriptor: a failure leaves
    // nothing to clean up.
    const mode_t mode = CopyMode(source.Stat());
    int fd = OpenPath(FolderPath(copy->m_strFolder), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
    if (fd < 0 && errno != EOPNOTSUPP && errno != EISDIR)
        return {nullptr, FailureOfCall()};
    if (fd >= 0)
        copy->m_out = CDescriptor(fd);
    else if (!CreateNamedCopy(*copy, mode))
        return {nullptr, FailureOfCall()};
    copy->m_bNamed = fd < 0;
    errno = 0; // a short source fails with no error of its own
    if (!CopyData(source.Get(), copy->m_out.Get(), source.Stat()) ||
        (copy->m_bNamed && !ReportsNoWriteError(*copy)))
        return {nullptr, FailureOfCall()};
    // A source that changed while it was copied fails, since the copy may hold a mix.
    if (!source.Unchanged())
        return {nullptr, CopyFailure::SourceChanged};
    if (!FinishCopy(source, copy->m_out.Get()))
        return {nullptr, CopyFailure::Other};
    return {std::move(copy), CopyFailure::None};
}

} // namespace

SMadeCopy PrepareCopy(const CString& strSource, const CString& strTarget,
                      BOOL bFailIfExists) noexcept {
    try {
        return MakeCopy(strSource, strTarget, bFailIfExists);
    } catch (const std::bad_alloc&) {
        return {nullptr, CopyFailure::Other};
    }
}

CopyFailure PlaceCopy(PreparedCopyPtr& rCopy) noexcept {
    if (!rCopy)
        return CopyFailure::Other;
    try {
        errno = 0; // a target that must stay fails with no error of its own
        if (!(rCopy->m_bNamed ? PlaceNamed(*rCopy) : PlaceUnnamed(*rCopy))) {
            const CopyFailure failure = FailureOfCall();
            rCopy.reset();
            return failure;
        }
        // A copy that took a lock is dropped here, so that the lock on what is now the
        // target (or the removal of a name it kept) does not wait for a worker.
        if (!rCopy->m_bLocked)
            DropWhenSpent(std::move(rCopy));
        rCopy.reset();
        return CopyFailure::None;
    } catch (const std::bad_alloc&) {
        rCopy.reset();
        return CopyFailure::Other;
    }
}
