// Runs a program as a separate process, the way a script starts the installer: given
// arguments, current directory and environment, standard input from /dev/null.
#pragma once

#include <map>
#include <string>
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
};

ProgramResult RunProgram(const ProgramRun& run);
