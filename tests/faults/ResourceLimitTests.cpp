// Copies made side by side share the process's descriptors and the disk's room: a copy made
// ahead that found neither is made again in its turn, alone, so that what a run installs at
// any descriptor limit it can start with, or onto a nearly full disk, is what a run that can
// start no thread (one file at a time, in the loop) installs from the same start, file for
// file.
#include "tests/support/ChildProcess.h"
#include "tests/support/FileContent.h"
#include "tests/support/InstallRun.h"
#include "tests/support/TmpfsMount.h"

#include <cerrno>
#include <sys/resource.h>
#include <sys/syscall.h>

namespace {

namespace fs = std::filesystem;

bool LimitDescriptors(rlim_t nMost) {
    const rlimit limit{nMost, nMost};
    return ::setrlimit(RLIMIT_NOFILE, &limit) == 0;
}

// What a run left: its exit status, its log and every file in the folder with its content.
struct SOutcome {
    int exitStatus = -1;
    std::vector<std::string> log;
    std::vector<std::pair<std::string, std::string>> files;
    bool operator==(const SOutcome&) const = default;
};

std::ostream& operator<<(std::ostream& out, const SOutcome& outcome) {
    out << "exit " << outcome.exitStatus << ", " << outcome.files.size() << " files:";
    for (const auto& [name, content] : outcome.files)
        out << " " << name << "(" << content.size() << ")";
    return out;
}

class ResourceLimit : public InstallRun {
protected:
    // The run with prepare applied in its process, with its workers or one file at a time.
    SOutcome Outcome(std::function<bool()> prepare, bool bOneAtATime) const {
        ProgramRun run = Program({"-username", "Jane", "-datapath", pattern});
        run.prepare = [prepare, bOneAtATime] {
            return (!bOneAtATime ||
                    RefuseSystemCalls({{SYS_clone3, ENOSYS}, {SYS_clone, EAGAIN}})) &&
                   prepare();
        };
        // A sanitizer's leak check at the end needs a thread of its own.
        run.environment["ASAN_OPTIONS"] = "detect_leaks=0";
        SOutcome outcome;
        outcome.exitStatus = RunProgram(run).exitStatus;
        outcome.log = LogLines();
        for (const std::string& name : Names(folder))
            outcome.files.emplace_back(name, ReadFile(folder / name));
        return outcome;
    }

    // Sources of these sizes, names[i] of sizes[i] bytes of its own letter.
    void Sources(const std::vector<std::size_t>& sizes) {
        names.clear();
        for (std::size_t i = 0; i < sizes.size(); ++i)
            names.push_back("f" + std::to_string(100 + i) + ".dat");
        pattern = Files("data", names);
        for (std::size_t i = 0; i < sizes.size(); ++i)
            WriteFile(work / "data" / names[i], std::string(sizes[i], Letter(i)));
    }

    // The destination as each run finds it: older copies of every nth file, of these sizes.
    void OlderCopies(std::size_t nEvery, std::size_t size) const {
        fs::create_directories(folder);
        for (const std::string& name : Names(folder))
            fs::remove(folder / name);
        for (std::size_t i = 0; nEvery != 0 && i < names.size(); i += nEvery)
            WriteFile(folder / names[i], std::string(size, 'o'));
    }

    static char Letter(std::size_t i) { return static_cast<char>('a' + i % 26); }

    std::vector<std::string> names;
    std::string pattern;
    fs::path folder = root / "JaneS" / "QELP";
};

// From the lowest limit at which the program starts at all (with its log and the stand-in's
// files open there is no descriptor left for a copy) up to where every file is installed.
TEST_F(ResourceLimit, AtEveryDescriptorLimitTheFilesInstalledAreThoseOneAtATimeInstalls) {
    if (UsableProcessors() < 2)
        GTEST_SKIP() << "one processor: no workers copy ahead";
#ifdef __SANITIZE_ADDRESS__
    // The sanitizers' own checks (a pipe that probes memory, say) need descriptors too, and
    // take a check they cannot make for a fault.
    GTEST_SKIP() << "the sanitizers need descriptors of their own";
#endif
    Sources(std::vector<std::size_t>(60, 4096));
    for (const std::size_t nEvery : {0, 2}) {
        for (const rlim_t nMost : {5, 6, 7, 8, 10, 13, 20, 40}) {
            SCOPED_TRACE("limit " + std::to_string(nMost) + ", older copies of every " +
                         std::to_string(nEvery));
            const auto prepare = [nMost] { return LimitDescriptors(nMost); };
            OlderCopies(nEvery, 100);
            const SOutcome ahead = Outcome(prepare, false);
            OlderCopies(nEvery, 100);
            const SOutcome oneAtATime = Outcome(prepare, true);
            EXPECT_EQ(ahead, oneAtATime);
            if (nMost >= 8) {
                EXPECT_EQ(ahead.exitStatus, 60);
            }
        }
    }
}

// A disk of 1 MiB that holds older copies: the files after the first few no longer fit side
// by side with the copies made ahead of them, and some fit only once an older copy before
// them has been replaced.
TEST_F(ResourceLimit, OnANearlyFullDiskTheFilesInstalledAreThoseOneAtATimeInstalls) {
    if (UsableProcessors() < 2)
        GTEST_SKIP() << "one processor: no workers copy ahead";
    fs::create_directories(folder);
    const TmpfsMount disk(folder.string(), 1 << 20);
    if (!disk.Mounted())
        GTEST_SKIP() << disk.Why();
    struct Case {
        std::vector<std::size_t> sizes;
        std::size_t nEvery; // older copies of every nth file, of oldSize bytes
        std::size_t oldSize;
    };
    const Case kCases[] = {
        {{600 << 10, 300 << 10, 200 << 10, 150 << 10}, 0, 0},
        {{300 << 10, 100 << 10, 400 << 10, 90 << 10, 250 << 10, 20 << 10, 50 << 10}, 0, 0},
        {{200 << 10, 250 << 10, 150 << 10, 280 << 10, 60 << 10, 260 << 10}, 2, 300 << 10},
        {std::vector<std::size_t>(40, 40 << 10), 5, 100 << 10},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.sizes.size());
        Sources(c.sizes);
        const auto prepare = [] { return true; };
        OlderCopies(c.nEvery, c.oldSize);
        const SOutcome ahead = Outcome(prepare, false);
        OlderCopies(c.nEvery, c.oldSize);
        const SOutcome oneAtATime = Outcome(prepare, true);
        EXPECT_EQ(ahead, oneAtATime);
        EXPECT_GT(oneAtATime.exitStatus, 0) << "nothing fit";
        EXPECT_LT(static_cast<std::size_t>(oneAtATime.exitStatus), c.sizes.size())
            << "everything fit";
    }
}

} // namespace
