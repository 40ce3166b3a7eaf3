// The program killed half-way through copying a large file over an older one: the target is
// the old file or the new one, whole, nothing half-written is left under a name of its own,
// and the next run copies the file and leaves the folder holding just the target.
#include "tests/support/ChildProcess.h"
#include "tests/support/FileContent.h"
#include "tests/support/InstallRun.h"
#include "tests/support/PatternFile.h"

#include <csignal>
#include <cstdint>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr off_t kSize = 16 << 20;

// Waits (bounded) for the byte the hold shim sends once the program is held half-way
// through its copy; false when it never came.
bool HeardHold(int fifo) {
    pollfd wait{fifo, POLLIN, 0};
    char ch = 0;
    return ::poll(&wait, 1, 30000) == 1 && ::read(fifo, &ch, 1) == 1;
}

// Whether the program holds a file in the folder open with some but not all of the data in
// it: the copy is under way.
bool CopyUnderWay(pid_t pid, const fs::path& folder) {
    const fs::path fds = "/proc/" + std::to_string(pid) + "/fd";
    const std::string prefix = folder.string() + "/";
    std::error_code ec;
    for (const auto& fd : fs::directory_iterator(fds, ec)) {
        const fs::path target = fs::read_symlink(fd.path(), ec);
        struct stat st {};
        if (!ec && target.string().starts_with(prefix) && ::stat(fd.path().c_str(), &st) == 0 &&
            st.st_size > 0 && st.st_size < kSize)
            return true;
    }
    return false;
}

constexpr unsigned kTmpFileOnly = O_TMPFILE & ~O_DIRECTORY;

class InterruptedCopy : public InstallRun {};

TEST_F(InterruptedCopy, KilledHalfWayLeavesTheOldOrTheNewFileWhole) {
    struct Case {
        const char* what;
        bool bNamed; // a file system without unnamed files: the copy has a name until done
    };
    const Case kCases[] = {{"unnamed copy", false}, {"named copy", true}};
    const fs::path source = work / "data" / "big.dat";
    WritePattern(source, kSize, 1);
    const std::uint64_t newHash = Hash(source);
    const fs::path held = dir.path() / "held";
    ASSERT_EQ(::mkfifo(held.c_str(), 0600), 0);
    const fs::path folder = root / "JaneS" / "QELP";
    const fs::path target = folder / "big.dat";
    for (const Case& c : kCases) {
        fs::remove_all(folder);
        fs::create_directories(folder);
        WritePattern(target, 1 << 20, 2);
        const std::uint64_t oldHash = Hash(target);
        ProgramRun run = Program({"-username", "Jane", "-datapath", source.string()});
        if (c.bNamed)
            run.prepare = [] {
                return RefuseSystemCalls({{SYS_openat, EOPNOTSUPP, 2, kTmpFileOnly}});
            };
        ProgramRun heldRun = run;
        heldRun.environment["LD_PRELOAD"] = HOLD_COPY_SHIM_PATH;
        heldRun.environment["QELP_HOLD_FOLDER"] = folder.string();
        heldRun.environment["QELP_HOLD_FIFO"] = held.string();
        // A sanitizer runtime wants to be loaded first; here the shim must be.
        heldRun.environment["ASAN_OPTIONS"] = "verify_asan_link_order=0";

        // Opened afresh for each run: once a writer has gone, the FIFO reads as ended.
        const int fifo = ::open(held.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(fifo, 0);
        StartedProgram started = StartProgram(heldRun);
        const bool bHeld = HeardHold(fifo);
        ::close(fifo);
        const bool bUnderWay = bHeld && CopyUnderWay(started.pid, folder);
        if (started.pid > 0)
            ::kill(started.pid, SIGKILL);
        const ProgramResult killed = FinishProgram(started);
        ASSERT_TRUE(bHeld) << c.what << ": the copy was never held";
        ASSERT_TRUE(bUnderWay) << c.what << ": the held copy is not under way";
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
