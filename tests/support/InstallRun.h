// The real program run as a script would run it: a temporary folder of the test's own with
// a working folder and a stand-in store of users (Jane in JaneS, John Smith in JohnS, both
// directories there), no display and no terminal. Every fixture that runs the program,
// in its own process or in the test's, starts from this one.
#pragma once

#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

// The platform's separator, and a path written with "/" in the platform's own form.
inline const std::string kSep(1, static_cast<char>(std::filesystem::path::preferred_separator));
std::string Native(std::string path);

class InstallRun : public ::testing::Test {
protected:
    InstallRun();

    // The program under test: QELPCOPY_UNDER_TEST when the suite is run against another
    // build of it (the one beside the other stand-in libraries), else the one built here.
    static std::string ProgramPath();
    // The program with these arguments, run in the working folder (or cwd) for this store.
    ProgramRun Program(std::vector<std::string> args, const std::string& cwd = {}) const;
    // Program, run to its end.
    ProgramResult Run(std::vector<std::string> args, const std::string& cwd = {}) const;

    // Files of these names holding "content of NAME" in a folder of the working folder; the
    // full pattern that finds those of them ending in extension.
    std::string Files(const std::string& folder, const std::vector<std::string>& names,
                      const std::string& extension = ".dat") const;

    // The store's users file, replaced by these lines ("id<TAB>directory<TAB>name").
    void Users(const std::string& lines) const;
    // The stand-in's faults file, replaced by these lines.
    void Faults(const std::string& lines) const;
    // What the stand-in recorded of the calls made to it.
    std::string Calls() const;

    // The install log in the working folder, as bytes; empty when there is none.
    std::string Log() const;
    // The log's lines without their CR LF.
    std::vector<std::string> LogLines() const;
    // Whether the log holds exactly this line.
    bool Logged(const std::string& line) const;

    // The destination folder below a user's directory with the default sub-folder, with the
    // separator the log puts after it.
    std::string Destination(const std::string& userDir = "JaneS") const;

    TempDir dir;
    std::filesystem::path work = dir.path() / "work";
    std::filesystem::path root = dir.path() / "sync";
    std::string rootSetting; // HOTSYNC_ROOT as given to the program; empty: root
};

// The log's lines joined as the file holds them: CR LF after each, none after the last.
std::string LogOf(const std::vector<std::string>& lines);
