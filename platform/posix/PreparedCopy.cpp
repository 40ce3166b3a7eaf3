#include "platform/PreparedCopy.h"

#include "platform/posix/CopyData.h"
#include "platform/posix/DataSync.h"
#include "platform/posix/Descriptor.h"
#include "platform/posix/RunNames.h"
#include "platform/posix/SourceFile.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <new>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>

// Every copy is a handful of system calls on small files, so the count of calls is what
// the copy costs: sizes come from the fstat made anyway. A copy is given a name (the
// target's, or a hidden one to rename over the target) only once its data is on the disk,
// so that after a power cut the target is the old file or the new one, whole, whatever the
// file system does with renames: an unnamed copy by one sync of its file system for every
// copy made by then, a named one by a flush of its own.
class CPreparedCopy {
public:
    std::string m_strTarget;
    std::string m_strFolder; // the target's folder with its "/", empty for the current one
    std::string m_strTemp;   // the named copy's path until it is placed; empty for an unnamed one
    CDescriptor m_out;       // the copy, until it is placed
    CDescriptor m_old;       // the entry at the target's name when the copy was made
    bool m_bNamed = false;   // made under a name, where the file system has no unnamed files
    std::shared_ptr<CRunLock> m_pRunLock; // held while the copy may have a hidden name
    dev_t m_sourceDevice = 0;
    ino_t m_sourceInode = 0;
    bool m_bFailIfExists = false;
    std::uint64_t m_uSyncMark = 0; // an unnamed copy's data is on the disk after a sync past it
    std::thread::id m_maker;       // the thread that made the copy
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

// The copy's hidden name renamed over the target, after which the copy has no name to
// remove.
bool RenameOverTarget(CPreparedCopy& copy) {
    if (::rename(copy.m_strTemp.c_str(), copy.m_strTarget.c_str()) != 0)
        return false;
    copy.m_strTemp.clear();
    return true;
}

// Names passed over because they are taken, before the copy fails: a leftover or another
// run's entry only costs another try, and a folder that refuses them all is no place to copy.
constexpr int kTakenNames = 64;

// Gives the copy a hidden name in the target's folder, under its run's lock there: name(path)
// gives it, and false with errno EEXIST when that name is taken.
template <typename Name> bool GiveHiddenName(CPreparedCopy& copy, Name name) {
    if (copy.m_pRunLock == nullptr)
        copy.m_pRunLock = HoldRunLock(copy.m_strFolder);
    if (copy.m_pRunLock == nullptr)
        return false;
    for (int nTaken = 0; nTaken < kTakenNames; ++nTaken) {
        std::string path = NextRunName(*copy.m_pRunLock);
        if (name(path)) {
            copy.m_strTemp = std::move(path);
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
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

// Where the file system has no unnamed files: a new hidden file for the copy, which keeps
// its name until it is renamed over the target.
bool CreateNamedCopy(CPreparedCopy& copy, mode_t mode) {
    return GiveHiddenName(copy, [&](const std::string& path) {
        const int fd = OpenPath(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        copy.m_out = CDescriptor(fd);
        return fd >= 0;
    });
}

// A file system without unnamed files may be one that reports a failed write only when the
// file is closed (NFS does); the copy stays open until it is placed, so a second descriptor
// of it is closed instead, which asks the same.
bool ReportsNoWriteError(const CPreparedCopy& copy) {
    CDescriptor second(::dup(copy.m_out.Get()));
    return second.IsOpen() && second.Close();
}

enum class Existing { None, Same, Keep, Replace };

// What the entry at the target's name asks for: Same when it is the source itself, Keep when
// it must stay (a folder, bFailIfExists, or it cannot be examined). A symbolic link is
// replaced as a file is, whatever it names, and what it names is never touched.
Existing ExaminePresent(const CPreparedCopy& copy) {
    struct stat st {};
    if (::lstat(copy.m_strTarget.c_str(), &st) != 0)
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

// Gives the unnamed copy its hidden name, from which it is renamed over a present target.
bool NameUnnamed(CPreparedCopy& copy) {
    return GiveHiddenName(
        copy, [&](const std::string& path) { return LinkUnnamed(copy.m_out.Get(), path.c_str()); });
}

// An unnamed copy's data on the disk before it has a name: where the sync of its file system
// fails (another file's data could not be written), the copy's own flush tells for this one.
bool SyncUnnamed(const CPreparedCopy& copy) {
    const int fd = copy.m_out.Get();
    const bool bMadeElsewhere = copy.m_maker != std::this_thread::get_id();
    return SyncDataSince(fd, copy.m_uSyncMark, bMadeElsewhere) || ::fdatasync(fd) == 0;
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

// Puts the finished unnamed file in place, once its data is on the disk. Linking it under the
// target's name is all a new target needs and never replaces a file; a present one is
// replaced by renaming a hidden name of the copy over it.
bool PlaceUnnamed(CPreparedCopy& copy) {
    if (!SyncUnnamed(copy))
        return false;
    if (!copy.m_strTemp.empty())
        return PlaceNamed(copy);
    if (LinkUnnamed(copy.m_out.Get(), copy.m_strTarget.c_str()))
        return true;
    if (errno != EEXIST)
        return false;
    switch (ExaminePresent(copy)) {
    case Existing::Same:
        return true;
    case Existing::None:
    case Existing::Keep:
        return false;
    case Existing::Replace:
        break;
    }
    return NameUnnamed(copy) && RenameOverTarget(copy);
}

// The cause is taken from the call that fails: opening the source, making the file, writing
// its data, and the write errors a named copy reports only when it is closed.
SMadeCopy MakeCopy(const CString& strSource, const CString& strTarget, BOOL bFailIfExists) {
    const std::string_view target = strTarget.View();
    const std::size_t slash = target.rfind('/');
    const std::size_t prefix = slash == std::string_view::npos ? 0 : slash + 1;
    if (prefix == target.size())
        return {nullptr, CopyFailure::Other};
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
    // A replaced file held open is freed when it is let go, by whichever thread does that,
    // rather than by the rename that replaces it on the placing thread.
    copy->m_old = CDescriptor(OpenPath(copy->m_strTarget.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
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
    if (copy->m_bNamed && ::fdatasync(copy->m_out.Get()) != 0)
        return {nullptr, FailureOfCall()};
    copy->m_uSyncMark = DataSyncMark();
    copy->m_maker = std::this_thread::get_id();
    if (!copy->m_bNamed)
        NoteUnsyncedCopy(copy->m_out.Get());
    // The copy for a target that is there already gets its hidden name from its maker, so
    // that only the rename is left to the placing thread; where it cannot, that thread
    // tries again.
    if (!copy->m_bNamed && copy->m_old.IsOpen() && !NameUnnamed(*copy))
        copy->m_strTemp.clear();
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
        // A name the copy kept goes at once rather than when another thread gets to it. The
        // rest (the unnamed file's entry, what its maker allocated, the replaced file, whose
        // blocks are freed when it is let go) the caller may leave to the threads that make
        // copies.
        if (!rCopy->m_strTemp.empty())
            rCopy.reset();
        return CopyFailure::None;
    } catch (const std::bad_alloc&) {
        rCopy.reset();
        return CopyFailure::Other;
    }
}

void CommitPlacedCopies(const CString& strFolder) noexcept {
    const CDescriptor folder(OpenPath(strFolder.IsEmpty() ? "." : static_cast<LPCTSTR>(strFolder),
                                      O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.IsOpen())
        ::syncfs(folder.Get());
}

void SettleMadeCopies(const CPreparedCopy& last) noexcept {
    SyncNotedCopies(last.m_out.Get());
}
