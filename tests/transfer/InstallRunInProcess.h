// The install run made in this process through the start-up, with the scripted backend
// standing in for the person; the working folder is the current folder while the run lasts.
#pragma once

#include "platform/scripted/ScriptedBackend.h"
#include "tests/support/InstallRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

class InstallRunInProcess : public InstallRun {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs the program in this process with these arguments; the exit status. Each argument
    // list must leave no keyword waiting for a value: the parser's state outlives one run.
    int Run(std::vector<std::string> args);

    // Every write into the progress window, in order, one line each: "1002 text: ...",
    // "1001 PBM_SETRANGE 0..N" or "1001 PBM_SETPOS N".
    std::vector<std::string> ProgressWrites() const;
    // The full paths of the files matching pattern, in the order the folder gives them.
    static std::vector<std::string> Matches(const std::string& pattern);

    CScriptedBackend* ui = nullptr;

private:
    std::filesystem::path m_previousDir;
};
