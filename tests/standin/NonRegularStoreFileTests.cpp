// A FIFO or a device at the name of a store file: the file is not used, and nothing waits
// for the FIFO's other end.
#include "tests/standin/StandinTest.h"

#include "hotsync/HSAPI.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Both tests share this limit: poll gets it as 20 * 1000 = 20000 ms, and each run of the command
// is bounded by it.
constexpr std::chrono::seconds kLimit(20);

// HSAPI.dll 109 called in a child process, which may hang without holding up the tests; its
// answer, or empty when it has not answered within kLimit (it is then killed).
std::optional<int> RestartInChild() {
    // The child works on its own copy of memory after the fork, so the pipe carries the answer
    // back.
    int fds[2];
    if (::pipe(fds) != 0)
        return std::nullopt;
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Leaving by _exit skips the exit handlers and stdio flushes the child inherited from the
        // test runner.
        const int answer = HSAPI_109(2, 0);
        ::_exit(::write(fds[1], &answer, sizeof answer) == sizeof answer ? 0 : 1);
    }
    ::close(fds[1]);
    std::optional<int> answer;
    pollfd ready{fds[0], POLLIN, 0};
    int nAnswer = 0;
    // poll also wakes when the child dies without writing, because the parent has closed its own
    // write end; read then gets 0 bytes and the answer stays empty.
    if (pid > 0 && ::poll(&ready, 1, static_cast<int>(kLimit.count() * 1000)) == 1 &&
        ::read(fds[0], &nAnswer, sizeof nAnswer) == sizeof nAnswer)
        answer = nAnswer;
    ::close(fds[0]);
    // After a failed fork pid is -1, and kill(-1) would signal every process this one may signal.
    if (pid > 0) {
        // The kill has to precede waitpid, which would otherwise wait on a hung child without
        // limit.
        if (!answer)
            ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
    return answer;
}

class NonRegularStoreFile : public StandinTest {};

TEST_F(NonRegularStoreFile, AJournalThatIsNoRegularFileIsLeftAloneAndNoCallWaits) {
    enum class Kind { kFifo, kFifoWithReader, kDevice };
    struct Case {
        const char* journal;
        Kind kind;
    };
    const Case kCases[] = {
        {"calls", Kind::kFifo},    {"calls", Kind::kFifoWithReader},    {"calls", Kind::kDevice},
        {"restarts", Kind::kFifo}, {"restarts", Kind::kFifoWithReader}, {"restarts", Kind::kDevice},
    };
    for (const Case& c : kCases) {
        const std::string where =
            std::string(c.journal) + " kind " + std::to_string(static_cast<int>(c.kind));
        // Both names are cleared because the previous case left something at each; for the symlink
        // this removes the link, not /dev/null.
        for (const char* pszJournal : {"calls", "restarts"})
            fs::remove(Root() / pszJournal);
        const fs::path journal = Root() / c.journal;
        int reader = -1;
        if (c.kind == Kind::kDevice) {
            fs::create_symlink("/dev/null", journal);
        } else {
            ASSERT_EQ(::mkfifo(journal.c_str(), 0666), 0) << where;
            // With a reader present, even a non-blocking open for writing succeeds, so a failed
            // open cannot be what keeps the FIFO unused. O_NONBLOCK lets this open return without
            // a writer.
            if (c.kind == Kind::kFifoWithReader)
                reader = ::open(journal.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        }

        const std::optional<int> answer = RestartInChild();
        ASSERT_TRUE(answer) << where << ": no answer within " << kLimit.count() << " s";
        const bool bRestarts = std::string_view(c.journal) == "restarts";
        // The other journal is written as ever.
        if (bRestarts) {
            EXPECT_NE(*answer, 0) << where;
            EXPECT_EQ(Calls(), "HSAPI.dll 109 " + std::to_string(*answer) + "\t2\t0\n") << where;
        } else {
            EXPECT_EQ(*answer, 0) << where;
            EXPECT_EQ(ReadFile(Root() / "restarts"), "2 0\n") << where;
        }
        if (reader >= 0) {
            char byte = 0;
            // 0 means no writer has it open and -1 that it is merely empty; 1 would mean a byte
            // arrived.
            EXPECT_LE(::read(reader, &byte, 1), 0) << where << ": the FIFO was written to";
            ::close(reader);
        }
        // symlink_status does not follow the link, so a link replaced by a regular file would
        // show.
        EXPECT_EQ(fs::symlink_status(journal).type(),
                  c.kind == Kind::kDevice ? fs::file_type::symlink : fs::file_type::fifo)
            << where;
    }
}

TEST_F(NonRegularStoreFile, TheCommandRefusesAUsersFileThatIsNoRegularFile) {
    ASSERT_EQ(::mkfifo((Root() / "users").c_str(), 0666), 0);
    struct Case {
        std::vector<std::string> args;
        int nStatus;
        std::string out;
    };
    const Case kCases[] = {
        {{"init"}, 1, ""},
        {{"add-user", "Ann"}, 1, ""},
        {{"list"}, 0, "HotSync root: " + Root().string() + "\n"},
    };
    for (const Case& c : kCases) {
        ProgramRun run;
        run.program = HOTSYNC_STANDIN_COMMAND;
        run.args = c.args;
        run.limit = kLimit;
        const ProgramResult result = RunProgram(run);
        EXPECT_EQ(result.exitStatus, c.nStatus) << c.args[0] << ": " << result.err;
        EXPECT_EQ(result.out, c.out) << c.args[0];
    }
    EXPECT_FALSE(fs::exists(Root() / "Ann"));
}

} // namespace
