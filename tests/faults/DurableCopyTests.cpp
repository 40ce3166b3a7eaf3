// What a run installs outlasts a power cut: through the real program, with a shim that
// follows its writes, syncs and namings, no target gets its name (linked, or renamed over an
// older copy) before its data has been through a sync that began after the data was
// written, and the run ends with a sync after its last name. The same on one processor and
// where the file system has no unnamed files.
#include "tests/support/ChildProcess.h"
#include "tests/support/FileContent.h"
#include "tests/support/InstallRun.h"

#include <fcntl.h>
#include <sstream>
#include <sys/syscall.h>

namespace {

namespace fs = std::filesystem;

constexpr unsigned kTmpFileOnly = O_TMPFILE & ~O_DIRECTORY;

class DurableCopy : public InstallRun {
protected:
    DurableCopy() {
        for (int i = 0; i < kFiles; ++i)
            names.push_back("f" + std::to_string(1000 + i) + ".dat");
        pattern = Files("data", names);
        for (int i = 0; i < kFiles; i += 70)
            WriteFile(work / "data" / names[static_cast<std::size_t>(i)],
                      std::string(300 << 10, 'b'));
    }

    static constexpr int kFiles = 200;
    std::vector<std::string> names;
    std::string pattern;
    fs::path folder = root / "JaneS" / "QELP";
    fs::path report = dir.path() / "report";
};

TEST_F(DurableCopy, NoTargetIsNamedBeforeItsDataIsSyncedAndTheRunEndsWithASync) {
    struct Case {
        const char* what;
        int nOlderEvery; // older copies of every nth file; 0: none
        std::function<bool()> prepare;
    };
    const Case kCases[] = {
        {"into an empty folder", 0, [] { return true; }},
        {"over older copies", 1, [] { return true; }},
        {"over some older copies on one processor", 3, OnOneProcessor},
        {"one file at a time, where no thread can start", 4,
         [] {
             return RefuseSystemCalls({{SYS_clone3, ENOSYS}, {SYS_clone, EAGAIN}});
         }},
        {"without unnamed files", 2,
         [] {
             return RefuseSystemCalls({{SYS_openat, EOPNOTSUPP, 2, kTmpFileOnly}});
         }},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(folder);
        fs::create_directories(folder);
        for (int i = 0; c.nOlderEvery != 0 && i < kFiles; i += c.nOlderEvery)
            WriteFile(folder / names[static_cast<std::size_t>(i)], "older");
        fs::remove(report);
        ProgramRun run = Program({"-username", "Jane", "-datapath", pattern});
        run.environment["LD_PRELOAD"] = SYNC_ORDER_SHIM_PATH;
        run.environment["ASAN_OPTIONS"] = "verify_asan_link_order=0:detect_leaks=0";
        run.environment["QELP_SYNC_REPORT"] = report.string();
        run.prepare = c.prepare;
        const ProgramResult result = RunProgram(run);

        EXPECT_EQ(result.exitStatus, kFiles) << result.err;
        std::istringstream lines(ReadFile(report));
        int nNamed = 0;
        int nUnsynced = 0;
        std::string unsynced; // the first few
        bool bCommitted = true;
        for (std::string line; std::getline(lines, line);) {
            if (line.starts_with("named "))
                ++nNamed;
            else if (line == "uncommitted")
                bCommitted = false;
            else if (++nUnsynced <= 3)
                unsynced += "\n" + line;
        }
        EXPECT_EQ(nNamed, kFiles);
        EXPECT_EQ(nUnsynced, 0) << "named before their data was synced:" << unsynced;
        EXPECT_TRUE(bCommitted) << "no sync after the last name";
        EXPECT_EQ(Names(folder), names);
    }
}

} // namespace
