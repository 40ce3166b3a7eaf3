// The real program run as a script would run it: in a working folder of its own, with a
// stand-in store of users, no display and no terminal.
#pragma once

#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

// The platform's separator, and a path written with "/" in the platform's own form.
inline const std::string kSep(1, static_cast<char>(std::filesystem::path::preferred_separator));
inline std::string Native(std::string path) {
    std::replace(path.begin(), path.end(), '/', kSep[0]);
    return path;
}

class InstallRun : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(work);
        std::filesystem::create_directories(root / "JaneS");
        WriteFile(root / "users", "1\tJaneS\tJane\n2\tJohnS\tJohn Smith\n");
    }

    // The program with these arguments in the working folder (or cwd), for this store.
    ProgramRun Program(std::vector<std::string> args, const std::string& cwd = {}) const {
        return {ProgramPath(),
                std::move(args),
                cwd.empty() ? work.string() : cwd,
                {{"HOTSYNC_ROOT", rootSetting.empty() ? root.string() : rootSetting}}};
    }

    // The program under test: QELPCOPY_UNDER_TEST when the suite is run against another
    // build of it (the one beside the other stand-in libraries), else the one built here.
    static std::string ProgramPath() {
        const char* pszOther = std::getenv("QELPCOPY_UNDER_TEST");
        return pszOther != nullptr && *pszOther != '\0' ? pszOther : QELPCOPY_PATH;
    }

    ProgramResult Run(std::vector<std::string> args, const std::string& cwd = {}) {
        return RunProgram(Program(std::move(args), cwd));
    }

    std::string Log() const { return ReadFile(work / "QELPcopy.log"); }
    std::string Calls() const { return ReadFile(root / "calls"); }
    void Faults(const std::string& lines) { WriteFile(root / "faults", lines); }

    // Files of the given names in a folder below the test's; the pattern for extension.
    std::string Files(const std::string& folder, const std::vector<std::string>& names,
                      const std::string& extension = ".dat") {
        for (const std::string& name : names)
            WriteFile(dir.path() / folder / name, "content of " + name);
        return (dir.path() / folder).string() + kSep + "*" + extension;
    }

    std::vector<std::string> LogLines() const {
        std::vector<std::string> lines;
        const std::string log = Log();
        for (std::size_t pos = 0;;) {
            const std::size_t end = log.find("\r\n", pos);
            lines.push_back(log.substr(pos, end - pos));
            if (end == std::string::npos)
                return lines;
            pos = end + 2;
        }
    }

    bool Logged(const std::string& line) const {
        for (const std::string& l : LogLines()) {
            if (l == line)
                return true;
        }
        return false;
    }

    // The destination folder of Jane's files with the default sub-folder.
    std::string JaneDestination() const { return (root / "JaneS" / "QELP").string() + kSep; }

    TempDir dir;
    std::filesystem::path work = dir.path() / "work";
    std::filesystem::path root = dir.path() / "sync";
    std::string rootSetting; // HOTSYNC_ROOT as given to the program; empty: root
};

// The log's lines joined as the file holds them: CR LF after each, none after the last.
inline std::string LogOf(const std::vector<std::string>& lines) {
    std::string log;
    for (std::size_t i = 0; i < lines.size(); ++i)
        log += lines[i] + (i + 1 < lines.size() ? "\r\n" : "");
    return log;
}
