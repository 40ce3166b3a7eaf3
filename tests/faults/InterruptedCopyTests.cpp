// The program killed half-way through copying a large file over an older one: the target is
// the old file or the new one, whole, nothing half-written is left under a name of its own,
// and the next run copies the file and leaves the folder holding just the target.
#include "tests/e2e/InstallRunFixture.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/PatternFile.h"

#include <csignal>
#include <cstdint>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr off_t kSize = 256 << 20;

// Waits, for 30 seconds at most, until the program holds a file in the folder open with some
// but not all of the data in it: the copy is under way. False when that was never seen.
bool WaitForCopyUnderWay(pid_t pid, const fs::path& folder) {
    const fs::path fds = "/proc/" + std::to_string(pid) + "/fd";
    const std::string prefix = folder.string() + "/";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
        std::error_code ec;
        for (const auto& fd : fs::directory_iterator(fds, ec)) {
            const fs::path target = fs::read_symlink(fd.path(), ec);
            struct stat st {};
            if (!ec && target.string().starts_with(prefix) && ::stat(fd.path().c_str(), &st) == 0 &&
                st.st_size > 0 && st.st_size < kSize)
                return true;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return false;
}

std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

constexpr unsigned kTmpFileOnly = O_TMPFILE & ~O_DIRECTORY;

class InterruptedCopy : public InstallRun {};

TEST_F(InterruptedCopy, KilledHalfWayLeavesTheOldOrTheNewFileWhole) {
    struct Case {
        const char* what;
        bool bNamed; // a file system without unnamed files: the copy has a name until done
    };
    const Case kCases[] = {{"unnamed copy", false}, {"named copy", true}};
    WritePattern(dir.path() / "data" / "big.dat", kSize, 1);
    const std::uint64_t newHash = Hash(dir.path() / "data" / "big.dat");
    const fs::path folder = root / "JaneS" / "QELP";
    const fs::path target = folder / "big.dat";
    for (const Case& c : kCases) {
        fs::remove_all(folder);
        fs::create_directories(folder);
        WritePattern(target, 1 << 20, 2);
        const std::uint64_t oldHash = Hash(target);
        ProgramRun run =
            Program({"-username", "Jane", "-datapath", (dir.path() / "data" / "big.dat").string()});
        if (c.bNamed)
            run.prepare = [] {
                return RefuseSystemCalls({{SYS_openat, EOPNOTSUPP, 2, kTmpFileOnly}});
            };

        StartedProgram started = StartProgram(run);
        const bool bUnderWay = WaitForCopyUnderWay(started.pid, folder);
        ::kill(started.pid, SIGKILL);
        const ProgramResult killed = FinishProgram(started);
        ASSERT_TRUE(bUnderWay) << c.what << ": the copy was never seen under way";
        EXPECT_EQ(killed.exitStatus, -1) << c.what;
        const std::uint64_t hash = Hash(target);
        EXPECT_TRUE(hash == oldHash || hash == newHash) << c.what << ": a mix of the two";
        for (const std::string& name : Names(folder))
            EXPECT_TRUE(name == "big.dat" || name.starts_with('.')) << c.what << ": " << name;

        const ProgramResult again = RunProgram(run);
        EXPECT_EQ(again.exitStatus, 1) << c.what << ": " << again.err;
        EXPECT_EQ(Hash(target), newHash) << c.what;
        EXPECT_EQ(Names(folder), std::vector<std::string>{"big.dat"}) << c.what;
    }
}

} // namespace
