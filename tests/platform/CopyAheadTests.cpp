// The copies made ahead of a file loop, in the process that runs it: what a placed copy holds
// is let go of by the workers, yet the descriptors open at any moment are a few for each
// worker that runs, none once the loop is over, and no replaced target stays locked after
// its turn.
#include "platform/CopyAhead.h"

#include "tests/platform/TempDirTest.h"
#include "tests/support/ChildProcess.h"

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <sched.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

std::size_t Entries(const char* folder) {
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

// Whether another open of the file can take its lock at once.
bool Unlocked(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    const bool bFree = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    if (fd >= 0)
        ::close(fd);
    return bFree;
}

// The calling thread (and so the workers it starts) on the first nCount of its processors,
// until the end of the scope.
class CProcessorsLimit {
public:
    explicit CProcessorsLimit(unsigned nCount) {
        CPU_ZERO(&m_all);
        ::sched_getaffinity(0, sizeof m_all, &m_all);
        EXPECT_TRUE(OnProcessors(nCount));
    }
    ~CProcessorsLimit() { ::sched_setaffinity(0, sizeof m_all, &m_all); }
    CProcessorsLimit(const CProcessorsLimit&) = delete;
    CProcessorsLimit& operator=(const CProcessorsLimit&) = delete;

private:
    cpu_set_t m_all;
};

// The soft limit on descriptors lowered to nMost until the end of the scope (0: as it is).
class CDescriptorLimit {
public:
    explicit CDescriptorLimit(rlim_t nMost) {
        ::getrlimit(RLIMIT_NOFILE, &m_before);
        rlimit lowered = m_before;
        if (nMost != 0)
            lowered.rlim_cur = nMost;
        EXPECT_EQ(::setrlimit(RLIMIT_NOFILE, &lowered), 0);
    }
    ~CDescriptorLimit() { ::setrlimit(RLIMIT_NOFILE, &m_before); }
    CDescriptorLimit(const CDescriptorLimit&) = delete;
    CDescriptorLimit& operator=(const CDescriptorLimit&) = delete;

    rlim_t Soft() const {
        rlimit now{};
        ::getrlimit(RLIMIT_NOFILE, &now);
        return now.rlim_cur;
    }

private:
    rlimit m_before{};
};

class CopyAheadTest : public TempDirTest {};

// A copy waiting to be placed holds up to two descriptors (itself, the file it replaces) and
// one once placed until a worker lets go of it, for a window of 64 copies a worker: some
// two hundred descriptors a worker, and never more than half of what the process may open.
TEST_F(CopyAheadTest,
       KeepsDescriptorsByTheWorkersAndTheLimitNoneAfterTheLoopNoReplacedTargetLocked) {
    if (UsableProcessors() < 2)
        GTEST_SKIP() << "one processor: no workers copy ahead";
    constexpr int kFiles = 600;
    constexpr std::size_t kMostPerWorker = 200;
    fs::create_directories(m_dir / "src");
    for (int i = 0; i < kFiles; ++i) {
        const std::string name = "f" + std::to_string(1000 + i);
        WriteFile(m_dir / "src" / name, "new " + name);
    }
    struct Case {
        unsigned nProcessors;
        rlim_t nSoftLimit; // 0: as it is
    };
    for (const Case c : {Case{2, 0}, Case{UsableProcessors(), 0}, Case{UsableProcessors(), 120}}) {
        SCOPED_TRACE(std::to_string(c.nProcessors) + " processors, limit " +
                     std::to_string(c.nSoftLimit));
        const CProcessorsLimit processors(c.nProcessors);
        const std::string destination =
            Path("dst" + std::to_string(c.nSoftLimit) + "-" + std::to_string(c.nProcessors)) + "/";
        fs::create_directories(destination);
        for (int i = 0; i < kFiles; i += 3) {
            const std::string name = "f" + std::to_string(1000 + i);
            WriteFile(destination + name, "old " + name);
        }
        const CDescriptorLimit descriptors(c.nSoftLimit);
        const std::size_t nBefore = Entries("/proc/self/fd");
        const std::size_t nThreadsBefore = Entries("/proc/self/task");
        std::size_t nMost = nBefore;
        std::size_t nWorkers = 0;
        int nCopied = 0;
        {
            CFileFind finder;
            CCopyAhead copyAhead(finder, destination.c_str());
            for (BOOL bWorking = finder.FindFile((Path("src") + "/*").c_str()); bWorking;) {
                bWorking = finder.FindNextFile();
                if (finder.IsDirectory())
                    continue;
                const std::string target = destination + static_cast<LPCTSTR>(finder.GetFileName());
                if (copyAhead.CopyMatch())
                    ++nCopied;
                EXPECT_TRUE(Unlocked(target)) << target << " is still locked after its turn";
                nMost = std::max(nMost, Entries("/proc/self/fd"));
                nWorkers = std::max(nWorkers, Entries("/proc/self/task") - nThreadsBefore);
            }
        }
        EXPECT_EQ(nCopied, kFiles);
        EXPECT_GE(nWorkers, 2u);
        EXPECT_LE(nMost - nBefore, kMostPerWorker * nWorkers) << nWorkers << " workers";
        EXPECT_LE(nMost, descriptors.Soft() / 2 + nBefore);
        EXPECT_EQ(Entries("/proc/self/fd"), nBefore)
            << "a placed copy was left open after the loop";
        for (int i = 0; i < kFiles; i += 37) {
            const std::string name = "f" + std::to_string(1000 + i);
            EXPECT_EQ(ReadFile(destination + name), "new " + name);
        }
    }
}

} // namespace
