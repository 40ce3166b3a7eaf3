// What the program is handed by whoever starts it: standard descriptors left closed, output
// into pipes nobody reads any more, a limit on the size of the files it writes. The run still
// ends with its exit code, and the log holds the log and nothing else.
#include "tests/support/FileContent.h"
#include "tests/support/InstallRun.h"

#include <algorithm>
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class ProcessState : public InstallRun {
protected:
    // A run that writes to both standard streams: the notes to standard output and the
    // failed restart's warning to standard error.
    void SetUp() override {
        WriteFile(work / "notes.txt", "Thank you\n");
        Faults("HSAPI.dll 109 3\n");
    }

    ProgramRun BothStreams() const {
        return Program({"-username", "Jane", "-restarthotsync", "-readmepath", "notes.txt"});
    }

    std::string WholeLog() const {
        return LogOf({"UserName: Jane", "UserPath: " + Destination(),
                      "Could not restart the HotSync Manager, error code 3",
                      "ReadmeFile: notes.txt", "QELPcopy: Done"});
    }
};

// A descriptor left closed is the next one handed out: without care the log would get it,
// and the notes or the warning would be written into the log.
TEST_F(ProcessState, ClosedStandardDescriptorsKeepTheLogToItself) {
    const std::vector<int> kClosed[] = {{0}, {1}, {2}, {1, 2}, {0, 1, 2}};
    for (const std::vector<int>& closed : kClosed) {
        ProgramRun run = BothStreams();
        run.prepare = [closed] {
            for (const int fd : closed)
                ::close(fd);
            return true;
        };
        const ProgramResult r = RunProgram(run);
        const std::string what = "closed " + testing::PrintToString(closed);
        EXPECT_EQ(r.exitStatus, 0) << what;
        EXPECT_EQ(Log(), WholeLog()) << what;
    }
}

// As a shell leaves it for "QELPcopy ... | head -1" once head is done: the reader is gone
// and SIGPIPE is not ignored.
bool BrokenPipeOn(int fd) {
    int fds[2];
    if (::pipe(fds) != 0)
        return false;
    ::close(fds[0]);
    std::signal(SIGPIPE, SIG_DFL);
    return ::dup2(fds[1], fd) == fd;
}

TEST_F(ProcessState, OutputIntoAPipeNobodyReadsEndsNoRun) {
    for (const int fd : {1, 2}) {
        ProgramRun run = BothStreams();
        run.prepare = [fd] { return BrokenPipeOn(fd); };
        const ProgramResult r = RunProgram(run);
        EXPECT_EQ(r.exitStatus, 0) << "broken pipe on " << fd;
        EXPECT_EQ(Log(), WholeLog()) << "broken pipe on " << fd;
    }
}

// The log is the only file that grows past the limit: it keeps what fits, and every data
// file, each far below the limit, is still copied and counted.
TEST_F(ProcessState, AFileSizeLimitCutsTheLogShortAndNothingElse) {
    constexpr rlim_t kLimit = 1024;
    std::vector<std::string> names;
    for (int i = 0; i < 100; ++i)
        names.push_back("file" + std::to_string(i) + ".dat");
    const std::string pattern = Files("data", names);
    ProgramRun run = Program({"-username", "Jane", "-datapath", pattern});
    run.prepare = [] {
        std::signal(SIGXFSZ, SIG_DFL);
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = kLimit;
        return ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    };
    const ProgramResult r = RunProgram(run);
    EXPECT_EQ(r.exitStatus, 100) << r.err;

    std::vector<std::string> lines = {"UserName: Jane", "UserPath: " + Destination(),
                                      "DataSource: " + pattern,
                                      "DataDestination: " + Destination()};
    std::sort(names.begin(), names.end());
    for (const std::string& name : names)
        lines.push_back("DataFile: " + name);
    lines.push_back("QELPcopy: Done");
    EXPECT_EQ(Log(), LogOf(lines).substr(0, kLimit));
    const auto copied =
        std::distance(fs::directory_iterator(root / "JaneS" / "QELP"), fs::directory_iterator());
    EXPECT_EQ(copied, 100);
}

} // namespace
