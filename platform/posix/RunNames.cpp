#include "platform/posix/RunNames.h"

#include "platform/TempCopies.h"
#include "platform/posix/Descriptor.h"

#include <atomic>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <mutex>
#include <set>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <vector>

namespace {

constexpr char kPrefix[] = ".QELPcopy-";

struct SRunName {
    std::uint64_t uRun = 0;
    bool bLock = false; // the run's lock file; else one of its copies
};

// The run a name belongs to. Made again from the numbers read, the name must come out the
// same, which refuses every other spelling of them.
bool ParseRunName(const char* pszName, SRunName& parsed) {
    constexpr std::size_t kPrefixLength = sizeof kPrefix - 1;
    if (std::strncmp(pszName, kPrefix, kPrefixLength) != 0)
        return false;
    char* end = nullptr;
    const std::uint64_t uRun = std::strtoull(pszName + kPrefixLength, &end, 16);
    char made[64];
    if (*end == '.') {
        std::snprintf(made, sizeof made, "%s%016" PRIx64 ".lock", kPrefix, uRun);
        parsed = {uRun, true};
    } else {
        const std::uint64_t uCopy = std::strtoull(end + (*end == '-' ? 1 : 0), nullptr, 16);
        std::snprintf(made, sizeof made, "%s%016" PRIx64 "-%" PRIx64 ".tmp", kPrefix, uRun, uCopy);
        parsed = {uRun, false};
    }
    return std::strcmp(made, pszName) == 0;
}

std::string LockPath(const std::string& folder, std::uint64_t uRun) {
    char name[64];
    std::snprintf(name, sizeof name, "%s%016" PRIx64 ".lock", kPrefix, uRun);
    return folder + name;
}

std::uint64_t RandomRun() {
    std::uint64_t uRun = 0;
    if (::getrandom(&uRun, sizeof uRun, GRND_NONBLOCK) != sizeof uRun)
        uRun = static_cast<std::uint64_t>(::getpid()) << 32 ^
               static_cast<std::uint64_t>(::time(nullptr));
    return uRun;
}

} // namespace

class CRunLock {
public:
    CRunLock(std::string folder, std::uint64_t uRun, CDescriptor fd)
        : m_folder(std::move(folder)), m_uRun(uRun), m_fd(std::move(fd)) {}
    CRunLock(const CRunLock&) = delete;
    CRunLock& operator=(const CRunLock&) = delete;
    // The run's copies are gone: the lock file goes while it is still locked, so that no
    // other process ever finds it unlocked and takes a later run of this one for dead.
    ~CRunLock() { ::unlink(LockPath(m_folder, m_uRun).c_str()); }

    const std::string m_folder;
    const std::uint64_t m_uRun;
    std::atomic<std::uint64_t> m_nNext{0};

private:
    CDescriptor m_fd;
};

namespace {

// Makes, locks and checks a lock file of a new run. A sweep of another process may have
// found it before it was locked and removed it: it is then made afresh under another number.
std::shared_ptr<CRunLock> MakeRunLock(const std::string& folder) {
    for (int nTries = 0; nTries < 8; ++nTries) {
        const std::uint64_t uRun = RandomRun();
        const std::string path = LockPath(folder, uRun);
        CDescriptor fd(OpenPath(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
        if (!fd.IsOpen()) {
            if (errno == EEXIST)
                continue;
            return nullptr;
        }
        struct stat opened {};
        struct stat named {};
        if (::flock(fd.Get(), LOCK_EX) != 0 || ::fstat(fd.Get(), &opened) != 0)
            return nullptr;
        if (::stat(path.c_str(), &named) != 0 || named.st_ino != opened.st_ino ||
            named.st_dev != opened.st_dev)
            continue;
        return std::make_shared<CRunLock>(folder, uRun, std::move(fd));
    }
    return nullptr;
}

} // namespace

// The folder is swept before its first run lock is had.
std::shared_ptr<CRunLock> HoldRunLock(const std::string& folder) {
    static std::mutex s_mutex;
    static std::map<std::string, std::weak_ptr<CRunLock>> s_held;
    RemoveAbandonedRuns(folder);
    const std::lock_guard lock(s_mutex);
    std::weak_ptr<CRunLock>& held = s_held[folder];
    std::shared_ptr<CRunLock> pLock = held.lock();
    if (pLock == nullptr) {
        pLock = MakeRunLock(folder);
        held = pLock;
    }
    return pLock;
}

std::string NextRunName(CRunLock& lock) {
    char name[64];
    std::snprintf(name, sizeof name, "%s%016" PRIx64 "-%" PRIx64 ".tmp", kPrefix, lock.m_uRun,
                  lock.m_nNext++);
    return lock.m_folder + name;
}

// A lock file is opened without following a link or waiting for a FIFO, and for writing, as
// an exclusive lock on a network file system needs; only a regular file is locked. A run found dead
// has its copies removed first and its lock file last, under its lock; a copy without a lock file
// outlived its run, since a live run makes its lock file before its first copy and removes it after
// its last.
void RemoveAbandonedRuns(const std::string& folder) {
    try {
        if (!IsNewFolderToSweep(folder))
            return;
        std::map<std::uint64_t, std::vector<std::string>> copies;
        std::set<std::uint64_t> locks;
        ForEachNameInFolder(folder, [&](const char* pszName) {
            std::uint64_t uIdentity = 0;
            if (ParseTempName(pszName, uIdentity)) {
                RemoveTempEntryIfAbandoned(folder, pszName, uIdentity);
                return;
            }
            SRunName parsed;
            if (!ParseRunName(pszName, parsed))
                return;
            if (parsed.bLock)
                locks.insert(parsed.uRun);
            else
                copies[parsed.uRun].push_back(folder + pszName);
        });
        for (const auto& [uRun, paths] : copies) {
            if (locks.count(uRun) != 0)
                continue;
            struct stat st {};
            if (::lstat(LockPath(folder, uRun).c_str(), &st) == 0)
                locks.insert(uRun); // made while the folder was read
            else if (errno == ENOENT)
                for (const std::string& path : paths)
                    ::unlink(path.c_str());
        }
        for (const std::uint64_t uRun : locks) {
            const std::string path = LockPath(folder, uRun);
            const CDescriptor fd(
                OpenPath(path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
            struct stat st {};
            if (!fd.IsOpen() || ::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode) ||
                ::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0)
                continue;
            for (const std::string& copy : copies[uRun])
                ::unlink(copy.c_str());
            ::unlink(path.c_str());
        }
    } catch (const std::bad_alloc&) {
        // A sweep that cannot be made now is made by a later run.
    }
}
