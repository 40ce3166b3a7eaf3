// The copies made ahead of a file loop, in the process that runs it: what a placed copy holds
// is let go of by the workers, yet no more than a handful of descriptors is ever open, none
// once the loop is over, and no replaced target stays locked after its turn.
#include "platform/CopyAhead.h"

#include "tests/platform/TempDirTest.h"

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <sched.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

std::size_t OpenDescriptors() {
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator()));
}

// Whether another open of the file can take its lock at once.
bool Unlocked(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    const bool bFree = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    if (fd >= 0)
        ::close(fd);
    return bFree;
}

class CopyAheadTest : public TempDirTest {};

TEST_F(CopyAheadTest, KeepsFewDescriptorsOpenNoneAfterTheLoopAndNoReplacedTargetLocked) {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) != 0 || CPU_COUNT(&set) < 2)
        GTEST_SKIP() << "one processor: no workers copy ahead";
    constexpr int kFiles = 400;
    fs::create_directories(m_dir / "src");
    fs::create_directories(m_dir / "dst");
    for (int i = 0; i < kFiles; ++i) {
        const std::string name = "f" + std::to_string(1000 + i);
        WriteFile(m_dir / "src" / name, "new " + name);
        if (i % 3 == 0)
            WriteFile(m_dir / "dst" / name, "old " + name);
    }
    const std::string destination = Path("dst") + "/";
    const std::size_t nBefore = OpenDescriptors();
    std::size_t nMost = nBefore;
    int nCopied = 0;
    {
        CFileFind finder;
        CCopyAhead copyAhead(finder, destination.c_str());
        for (BOOL bWorking = finder.FindFile((Path("src") + "/*").c_str()); bWorking;) {
            bWorking = finder.FindNextFile();
            if (finder.IsDirectory())
                continue;
            const std::string target = destination + static_cast<LPCTSTR>(finder.GetFileName());
            if (copyAhead.CopyMatch(finder.GetFilePath(), target.c_str()))
                ++nCopied;
            EXPECT_TRUE(Unlocked(target)) << target << " is still locked after its turn";
            nMost = std::max(nMost, OpenDescriptors());
        }
    }
    EXPECT_EQ(nCopied, kFiles);
    // The workers' window of copies (four times eight), the placed copies left to them and
    // the sources they read, with room to spare: far below the number of files.
    EXPECT_LE(nMost - nBefore, 80u);
    EXPECT_EQ(OpenDescriptors(), nBefore) << "a placed copy was left open after the loop";
    for (int i = 0; i < kFiles; i += 37) {
        const std::string name = "f" + std::to_string(1000 + i);
        EXPECT_EQ(ReadFile(m_dir / "dst" / name), "new " + name);
    }
}

} // namespace
