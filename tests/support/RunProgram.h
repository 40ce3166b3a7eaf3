// Runs a program as a separate process, the way a script starts the installer: given
// arguments, current directory and environment, standard input from /dev/null.
//
// With QELP_TEST_VALGRIND set in the test's environment, every program is run under
// valgrind's memcheck; an error it reports (it then exits with 99) fails the test.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <sys/types.h>
#include <vector>

struct ProgramResult {
    int exitStatus = -1; // the exit status; -1 when the process did not exit normally
    std::string out;     // what it wrote to standard output
    std::string err;     // what it wrote to standard error
};

struct ProgramRun {
    std::string program;
    std::vector<std::string> args;
    std::string cwd;                                // empty: the test's own
    std::map<std::string, std::string> environment; // added to (or replacing) the test's
    std::vector<std::string> unset = {"DISPLAY", "WAYLAND_DISPLAY"};
    // Runs in the child just before the program starts, to change what the process is
    // allowed; the child ends with 126 instead when it answers false.
    std::function<bool()> prepare = {};
    // A program still running this long after it started is killed, and the test fails.
    std::chrono::seconds limit = std::chrono::seconds(300);
    // Windows: arguments after args, handed over in the wide form the system keeps them in,
    // so that they may hold what the code page cannot.
    std::vector<std::wstring> wideArgs = {};
};

// A program started and not yet waited for.
struct StartedProgram {
    pid_t pid = -1;
    std::chrono::steady_clock::time_point deadline;
    int outFd = -1;
    int errFd = -1;
    std::string valgrindLog;  // where valgrind reports; empty when it is not used
    void* hProcess = nullptr; // Windows: the process and its output pipes
    void* hOut = nullptr;
    void* hErr = nullptr;
};

// The exit status a caller of this platform sees for the program's exit code: all of it on
// Windows, the low byte elsewhere.
int ExitStatusOf(int nExitCode);

StartedProgram StartProgram(const ProgramRun& run);
// Reads the program's output until it ends, then waits for it.
ProgramResult FinishProgram(StartedProgram& started);
// StartProgram, then FinishProgram.
ProgramResult RunProgram(const ProgramRun& run);
