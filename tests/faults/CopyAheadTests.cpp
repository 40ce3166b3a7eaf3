// The data copy's workers through the real program, with one early copy held at the opening
// of its source: the later copies are made meanwhile but nothing after the held file is put
// in place or logged; a kill then leaves no torn target and nothing the next run keeps; on
// one processor one worker copies ahead, and where no thread can be started the files are
// copied one by one; a copy that found no room beside the copies made ahead is made again
// in its turn.
#include "tests/support/ChildProcess.h"
#include "tests/support/FileContent.h"
#include "tests/support/InstallRun.h"
#include "tests/support/TmpfsMount.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Waits, at most half a minute, until ready() is true; false when it never was.
template <typename Ready> bool WaitFor(Ready ready) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!ready()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::yield();
    }
    return true;
}

class CopyAhead : public InstallRun {
protected:
    CopyAhead() {
        for (int i = 0; i < kFiles; ++i)
            names.push_back("f" + std::to_string(100 + i) + ".dat");
        pattern = Files("data", names);
        EXPECT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    }

    // The run with the source of names[nHeld] held at its opening, the sources' openings
    // written down.
    ProgramRun HeldRun(int nHeld) const {
        ProgramRun run = Program({"-username", "Jane", "-datapath", pattern});
        run.environment["LD_PRELOAD"] = HOLD_SOURCE_SHIM_PATH;
        run.environment["ASAN_OPTIONS"] = "verify_asan_link_order=0";
        run.environment["QELP_SOURCE_FOLDER"] = (work / "data").string();
        run.environment["QELP_OPENED"] = opened.string();
        run.environment["QELP_HOLD_SOURCE"] = names[static_cast<std::size_t>(nHeld)];
        run.environment["QELP_HOLD_FIFO"] = fifo.string();
        run.environment["QELP_HOLD_RELEASE"] = release.string();
        return run;
    }

    // Starts run and waits (bounded) until its held copy is held; false when it never was.
    bool StartHeld(const ProgramRun& run, StartedProgram& started) const {
        const int fd = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        started = StartProgram(run);
        pollfd wait{fd, POLLIN, 0};
        char ch = 0;
        const bool bHeld = ::poll(&wait, 1, 30000) == 1 && ::read(fd, &ch, 1) == 1;
        ::close(fd);
        return bHeld;
    }

    // Waits (bounded) until every source after the held one has been opened.
    bool LaterSourcesOpened(int nHeld) const {
        return WaitFor([&] {
            const std::string text = ReadFile(opened);
            for (std::size_t i = static_cast<std::size_t>(nHeld) + 1; i < names.size(); ++i)
                if (text.find(names[i] + "\n") == std::string::npos)
                    return false;
            return true;
        });
    }

    // The log's lines for the data files before nPlaced, with the two header lines.
    std::vector<std::string> DataLines(int nPlaced) const {
        std::vector<std::string> lines = {"UserName: Jane", "UserPath: " + Destination(),
                                          "DataSource: " + pattern,
                                          "DataDestination: " + Destination()};
        for (int i = 0; i < nPlaced; ++i)
            lines.push_back("DataFile: " + names[static_cast<std::size_t>(i)]);
        return lines;
    }

    static constexpr int kFiles = 12;
    std::vector<std::string> names;
    std::string pattern;
    fs::path folder = root / "JaneS" / "QELP";
    fs::path opened = dir.path() / "opened";
    fs::path fifo = dir.path() / "held";
    fs::path release = dir.path() / "release";
};

TEST_F(CopyAhead, AHeldEarlyCopyHoldsTheLaterFilesPlacingNotTheirCopying) {
    if (UsableProcessors() < 2)
        GTEST_SKIP() << "one processor: no workers copy ahead";
    StartedProgram started;
    ASSERT_TRUE(StartHeld(HeldRun(2), started));
    const bool bAhead = LaterSourcesOpened(2);
    const bool bPlaced = WaitFor([&] { return Logged("DataFile: " + names[1]); });
    const std::vector<std::string> heldLog = LogLines();
    const std::vector<std::string> heldFolder = Names(folder);
    WriteFile(release, "");
    const ProgramResult result = FinishProgram(started);

    EXPECT_TRUE(bAhead) << "the files after the held one were not copied meanwhile:\n"
                        << ReadFile(opened);
    EXPECT_TRUE(bPlaced) << "the files before the held one were not placed";
    std::vector<std::string> heldLines = DataLines(2);
    heldLines.push_back(""); // the last line's end, with more to come
    EXPECT_EQ(heldLog, heldLines) << "placed or logged out of order while held";
    EXPECT_EQ(heldFolder, (std::vector<std::string>{names[0], names[1]}));
    EXPECT_EQ(result.exitStatus, kFiles) << result.err;
    std::vector<std::string> lines = DataLines(kFiles);
    lines.push_back("QELPcopy: Done");
    EXPECT_EQ(LogLines(), lines);
    EXPECT_EQ(Names(folder), names);
    for (const std::string& name : names)
        EXPECT_EQ(ReadFile(folder / name), "content of " + name);
}

// Killed once every copy after the held one has begun.
TEST_F(CopyAhead, KilledWithCopiesMadeAheadLeavesOldOrNewFilesAndTheNextRunNothingElse) {
    if (UsableProcessors() < 2)
        GTEST_SKIP() << "one processor: no workers copy ahead";
    constexpr int kHeld = 3;
    fs::create_directories(folder);
    for (const std::string& name : names)
        WriteFile(folder / name, "old " + name);
    StartedProgram started;
    ASSERT_TRUE(StartHeld(HeldRun(kHeld), started));
    const bool bAhead = LaterSourcesOpened(kHeld);
    ::kill(started.pid, SIGKILL);
    FinishProgram(started);
    ASSERT_TRUE(bAhead) << "killed before the files after the held one were copied:\n"
                        << ReadFile(opened);
    for (const std::string& name : names) {
        const std::string content = ReadFile(folder / name);
        EXPECT_TRUE(content == "old " + name || content == "content of " + name)
            << name << ": " << content;
    }

    const ProgramResult again = Run({"-username", "Jane", "-datapath", pattern});
    EXPECT_EQ(again.exitStatus, kFiles) << again.err;
    EXPECT_EQ(Names(folder), names) << "a copy of the killed run was left";
    for (const std::string& name : names)
        EXPECT_EQ(ReadFile(folder / name), "content of " + name);
}

TEST_F(CopyAhead, OnOneProcessorOneWorkerCopiesAheadAndAHeldCopyHoldsTheRest) {
    ProgramRun run = HeldRun(2);
    run.prepare = OnOneProcessor;
    StartedProgram started;
    ASSERT_TRUE(StartHeld(run, started));
    const std::string openedWhileHeld = ReadFile(opened);
    const auto threads =
        std::distance(fs::directory_iterator("/proc/" + std::to_string(started.pid) + "/task"),
                      fs::directory_iterator());
    WriteFile(release, "");
    const ProgramResult result = FinishProgram(started);

    // The one worker and the loop take the first files in either order; none after the held
    // one is begun.
    std::vector<std::string> openings;
    for (std::size_t start = 0, end; (end = openedWhileHeld.find('\n', start)) != std::string::npos;
         start = end + 1)
        openings.push_back(openedWhileHeld.substr(start, end - start));
    std::sort(openings.begin(), openings.end());
    EXPECT_EQ(openings, (std::vector<std::string>{names[0], names[1], names[2]}))
        << openedWhileHeld;
    EXPECT_EQ(threads, 2) << "not one worker beside the loop on one processor";
    EXPECT_EQ(result.exitStatus, kFiles) << result.err;
    EXPECT_EQ(Names(folder), names);
}

TEST_F(CopyAhead, WhereNoThreadCanBeStartedEveryFileIsCopiedInTheLoop) {
    ProgramRun run = Program({"-username", "Jane", "-datapath", pattern});
    run.prepare = [] { return RefuseSystemCalls({{SYS_clone3, ENOSYS}, {SYS_clone, EAGAIN}}); };
    // A sanitizer's leak check at the end needs a thread of its own.
    run.environment["ASAN_OPTIONS"] = "detect_leaks=0";
    const ProgramResult result = RunProgram(run);
    EXPECT_EQ(result.exitStatus, kFiles) << result.err;
    std::vector<std::string> lines = DataLines(kFiles);
    lines.push_back("QELPcopy: Done");
    EXPECT_EQ(LogLines(), lines);
    EXPECT_EQ(Names(folder), names);
}

// The destination a tmpfs of 1 MiB holding an older copy of the first two files, 400 KiB
// each, whose new copies are 150 KiB: one at a time every copy fits, since each replaced
// file frees more than its copy takes. Held at its first file, the run makes the copies of
// the others meanwhile, and the first's copy then finds too little room.
TEST_F(CopyAhead, ACopyThatFoundNoRoomBesideCopiesMadeAheadIsMadeAgainInItsTurn) {
    if (UsableProcessors() < 2)
        GTEST_SKIP() << "one processor: no workers copy ahead";
    fs::create_directories(folder);
    const TmpfsMount disk(folder.string(), 1 << 20);
    if (!disk.Mounted())
        GTEST_SKIP() << disk.Why();
    constexpr std::size_t kNew = 150 << 10;
    for (int i = 0; i < 2; ++i) {
        const std::string& name = names[static_cast<std::size_t>(i)];
        WriteFile(folder / name, std::string(400 << 10, 'o'));
        WriteFile(work / "data" / name, std::string(kNew, static_cast<char>('a' + i)));
    }
    const auto room = [&] {
        struct statvfs st {};
        return ::statvfs(folder.c_str(), &st) == 0 ? st.f_bavail * st.f_frsize : 0;
    };
    StartedProgram started;
    ASSERT_TRUE(StartHeld(HeldRun(0), started));
    const bool bFilled = LaterSourcesOpened(0) && WaitFor([&] { return room() < kNew; });
    WriteFile(release, "");
    const ProgramResult result = FinishProgram(started);

    EXPECT_TRUE(bFilled) << "the copies made ahead did not fill the disk: " << room();
    EXPECT_EQ(result.exitStatus, kFiles) << result.err;
    std::vector<std::string> lines = DataLines(kFiles);
    lines.push_back("QELPcopy: Done");
    EXPECT_EQ(LogLines(), lines);
    EXPECT_EQ(Names(folder), names);
    EXPECT_TRUE(ReadFile(folder / names[0]) == std::string(kNew, 'a')) << "the old copy stayed";
    EXPECT_TRUE(ReadFile(folder / names[1]) == std::string(kNew, 'b'));
    for (std::size_t i = 2; i < names.size(); ++i)
        EXPECT_EQ(ReadFile(folder / names[i]), "content of " + names[i]);
}

} // namespace
