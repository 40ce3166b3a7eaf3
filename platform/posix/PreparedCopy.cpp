#include "platform/PreparedCopy.h"

#include "platform/posix/CopyData.h"
#include "platform/posix/Descriptor.h"
#include "platform/posix/SourceFile.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <mutex>
#include <new>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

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
    CDescriptor m_out;       // the unnamed copy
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

// A hidden name in the folder no other copy of this process uses. A forked child keeps its
// parent's number, and a name that is taken only costs the caller another try.
std::string NextTempName(const std::string& folder) {
    static std::atomic<unsigned> s_nCounter{0};
    char name[64];
    FormatCopyName(name, sizeof name, CopyProcessNumber(), s_nCounter++);
    return folder + name;
}

// The folder as open() takes it.
const char* FolderPath(const std::string& folder) {
    return folder.empty() ? "." : folder.c_str();
}

// The folders this process has cleaned.
bool IsNewFolderToClean(const std::string& folder) {
    static std::mutex s_mutex;
    static std::string s_cleaned;
    const std::lock_guard<std::mutex> lock(s_mutex);
    if (folder == s_cleaned)
        return false;
    s_cleaned = folder;
    return true;
}

// A process killed while one of its copies had a name leaves that file behind. The first
// copy of a process that names a file in a folder removes the ones whose process is gone; a
// process that is still there, or whose number has been taken again, keeps its file. Only
// regular files of a name that FormatCopyName makes are touched.
void RemoveAbandonedCopies(const std::string& folder) {
    if (!IsNewFolderToClean(folder))
        return;
    DIR* dir = ::opendir(FolderPath(folder));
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

// The bits a copy is made with: the source's read, write and execute bits, which the umask
// or the folder's default ACL then narrow as for any new file. Set-ID and sticky bits are
// never copied, so a copy made by root is no set-user-ID program of root's.
mode_t CopyMode(const struct stat& st) {
    return st.st_mode & 0777;
}

// The data, then the modification time; the bits were given when the file was made. A
// source that changed while it was copied fails, since the copy may hold a mix.
bool FillCopy(const CSourceFile& source, int out) {
    if (!CopyData(source.Get(), out, source.Stat()) || !source.Unchanged())
        return false;
    const timespec times[2] = {{0, UTIME_OMIT}, source.Stat().st_mtim};
    return ::futimens(out, times) == 0;
}

// A new hidden file in the folder for the copy, where the file system has no unnamed files.
int CreateNamedCopy(CPreparedCopy& copy, mode_t mode) {
    RemoveAbandonedCopies(copy.m_strFolder);
    for (;;) {
        copy.m_strTemp = NextTempName(copy.m_strFolder);
        const int fd =
            OpenPath(copy.m_strTemp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST) {
            if (fd < 0)
                copy.m_strTemp.clear();
            return fd;
        }
    }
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
    RemoveAbandonedCopies(copy.m_strFolder);
    for (;;) {
        copy.m_strTemp = NextTempName(copy.m_strFolder);
        if (LinkUnnamed(copy.m_out.Get(), copy.m_strTemp.c_str()))
            break;
        copy.m_strTemp.clear();
        if (errno != EEXIST)
            return false;
    }
    if (::rename(copy.m_strTemp.c_str(), copy.m_strTarget.c_str()) != 0)
        return false;
    copy.m_strTemp.clear();
    return true;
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
    if (::rename(copy.m_strTemp.c_str(), copy.m_strTarget.c_str()) != 0)
        return false;
    copy.m_strTemp.clear();
    return true;
}

PreparedCopyPtr MakeCopy(const CString& strSource, const CString& strTarget, BOOL bFailIfExists) {
    const std::string_view target = strTarget.View();
    const std::size_t slash = target.rfind('/');
    const std::size_t prefix = slash == std::string_view::npos ? 0 : slash + 1;
    if (prefix == target.size())
        return nullptr;
    CSourceFile source;
    if (!source.Open(strSource))
        return nullptr;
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
        return nullptr;
    if (fd < 0) {
        CDescriptor named(CreateNamedCopy(*copy, mode));
        if (!named.IsOpen() || !FillCopy(source, named.Get()) || !named.Close())
            return nullptr;
        return copy;
    }
    copy->m_out = CDescriptor(fd);
    if (!FillCopy(source, fd))
        return nullptr;
    return copy;
}

} // namespace

PreparedCopyPtr PrepareCopy(const CString& strSource, const CString& strTarget,
                            BOOL bFailIfExists) {
    try {
        return MakeCopy(strSource, strTarget, bFailIfExists);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

BOOL PlaceCopy(PreparedCopyPtr pCopy) {
    if (!pCopy)
        return FALSE;
    const bool bPlaced = pCopy->m_out.IsOpen() ? PlaceUnnamed(*pCopy) : PlaceNamed(*pCopy);
    return bPlaced ? TRUE : FALSE;
}
