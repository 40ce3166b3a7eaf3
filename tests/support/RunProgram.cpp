/*
 * Starts a program as a child process with pipes on its output, and collects what it writes and
 * how it ends. StartProgram forks and hands the pid, the read ends and the deadline over in
 * StartedProgram; FinishProgram drains the pipes, closes them and waits for the child. Reading has
 * to come before waiting, since a child with a full pipe would block and not end. The deadline
 * counts from the start, so time a test spends between the two calls uses it up.
 */
#include "tests/support/RunProgram.h"
#include "tests/support/FileContent.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Reads both pipes until the program closes them; false when the deadline passed first.
// The caller closes them.
bool DrainBoth(int outFd, int errFd, std::chrono::steady_clock::time_point deadline,
               std::string& out, std::string& err) {
    // Both pipes are watched together: reading one to its end first could leave the program
    // blocked on the other. sinks has the same order as fds.
    pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
    std::string* sinks[2] = {&out, &err};
    int open = 2;
    char buffer[65536];
    while (open > 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // The time left is worked out anew in each round, so a program that keeps writing cannot
        // push the deadline back.
        if (left.count() <= 0)
            return false;
        const int ready = ::poll(fds, 2, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0)
            return true;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0)
                continue;
            const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                sinks[i]->append(buffer, static_cast<std::size_t>(n));
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            // End of file or a read error: poll ignores an entry with a negative descriptor, and
            // the loop ends when both are done.
            fds[i].fd = -1;
            --open;
        }
    }
    return true;
}

// Valgrind reports into a file of its own, so that what the program writes to standard
// error stays exactly as it was; with --quiet the file stays empty unless it found errors.
// The file is opened before valgrind starts, on a descriptor far from the standard ones, so
// that a test that starts the program with those closed still has them closed for it.
constexpr int kValgrindLogFd = 100;

std::vector<std::string> ValgrindCommand() {
    return {"valgrind",
            "--quiet",
            "--error-exitcode=99",
            "--leak-check=full",
            "--errors-for-leak-kinds=definite",
            "--show-leak-kinds=definite",
            "--log-fd=" + std::to_string(kValgrindLogFd)};
}

} // namespace

// The program saturates its exit code into the status's byte.
int ExitStatusOf(int nExitCode) {
    // For example -1 gives 255, 300 gives 254 and 7 stays 7; without the limit, 256 would look
    // like 0, a success.
    if (nExitCode < 0)
        return 255;
    return nExitCode > 254 ? 254 : nExitCode;
}

StartedProgram StartProgram(const ProgramRun& run) {
    StartedProgram started;
    int outPipe[2];
    int errPipe[2];
    // The pid is still -1 here, which makes FinishProgram return an empty result with exit status
    // -1.
    if (::pipe2(outPipe, O_CLOEXEC) != 0 || ::pipe2(errPipe, O_CLOEXEC) != 0)
        return started;
    std::vector<std::string> argvStrings;
    if (const char* valgrind = std::getenv("QELP_TEST_VALGRIND");
        valgrind != nullptr && *valgrind != '\0') {
        // The counter keeps the reports of several runs in one test process apart. The name is
        // fixed before the fork, so that parent and child both know it.
        static int s_nRun = 0;
        started.valgrindLog = (std::filesystem::temp_directory_path() /
                               ("qelp-valgrind-" + std::to_string(::getpid()) + "-" +
                                std::to_string(s_nRun++) + ".log"))
                                  .string();
        argvStrings = ValgrindCommand();
    }
    argvStrings.push_back(run.program);
    argvStrings.insert(argvStrings.end(), run.args.begin(), run.args.end());
    std::vector<char*> argv;
    // argv points into the strings, so argvStrings must not change from here until the exec.
    for (std::string& arg : argvStrings)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    started.deadline = std::chrono::steady_clock::now() + run.limit;
    started.pid = ::fork();
    if (started.pid == 0) {
        // The descriptors are opened close-on-exec, but the copies dup2 makes are not, so the
        // program inherits 0, 1 and 2 and none of the originals.
        const int devNull = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        ::dup2(devNull, 0);
        ::dup2(outPipe[1], 1);
        ::dup2(errPipe[1], 2);
        if (!run.cwd.empty() && ::chdir(run.cwd.c_str()) != 0)
            ::_exit(126);
        // Removal comes first, so a name in both unset and environment ends up set.
        for (const std::string& name : run.unset)
            ::unsetenv(name.c_str());
        for (const auto& [name, value] : run.environment)
            ::setenv(name.c_str(), value.c_str(), 1);
        if (!started.valgrindLog.empty()) {
            const int log =
                ::open(started.valgrindLog.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            if (log < 0 || ::dup2(log, kValgrindLogFd) != kValgrindLogFd)
                ::_exit(126);
        }
        // Called last, when the folder, the environment and the valgrind log are in place, so what
        // it takes away cannot get in their way.
        if (run.prepare && !run.prepare())
            ::_exit(126);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    // The write ends are closed in the parent above; while one stayed open here, DrainBoth would
    // not see the end of the output.
    started.outFd = outPipe[0];
    started.errFd = errPipe[0];
    return started;
}

ProgramResult FinishProgram(StartedProgram& started) {
    ProgramResult result;
    if (started.pid <= 0)
        return result;
    // What was read before the deadline stays in the result. After the kill the child is still
    // waited for below, so no zombie remains.
    if (!DrainBoth(started.outFd, started.errFd, started.deadline, result.out, result.err)) {
        ::kill(started.pid, SIGKILL);
        ADD_FAILURE() << "the program did not end in time and was killed";
    }
    for (const int fd : {started.outFd, started.errFd})
        ::close(fd);
    int status = 0;
    while (::waitpid(started.pid, &status, 0) < 0 && errno == EINTR) {
    }
    started.pid = -1;
    // A child ended by a signal, such as the SIGKILL above, has no exit status and gives -1.
    result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (!started.valgrindLog.empty()) {
        // Read after the wait, when the report is complete, and removed before the check so that a
        // failing run leaves no file either.
        const std::string report = ReadFile(started.valgrindLog);
        std::error_code ec;
        std::filesystem::remove(started.valgrindLog, ec);
        if (!report.empty())
            ADD_FAILURE() << "valgrind found errors (exit status " << result.exitStatus << "):\n"
                          << report;
    }
    return result;
}

ProgramResult RunProgram(const ProgramRun& run) {
    StartedProgram started = StartProgram(run);
    return FinishProgram(started);
}
