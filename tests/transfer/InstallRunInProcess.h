// The install run made in this process through the start-up, with the scripted backend
// standing in for the person and a stand-in store in a fresh folder, which is also the
// current folder while the run lasts.
#pragma once

#include "platform/scripted/ScriptedBackend.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

class InstallRunInProcess : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs the program with these arguments; the exit status. Each argument list must
    // leave no keyword waiting for a value: the parser's state outlives one run.
    int Run(std::vector<std::string> args);

    // Every write into the progress window, in order, one line each: "1002 text: ...",
    // "1001 PBM_SETRANGE 0..N" or "1001 PBM_SETPOS N".
    std::vector<std::string> ProgressWrites() const;
    // The full paths of the files matching pattern, in the order the folder gives them.
    static std::vector<std::string> Matches(const std::string& pattern);

    std::string Log() const { return ReadFile(dir.path() / "QELPcopy.log"); }
    std::string Destination() const { return (root / "JaneS" / "QELP").string() + "/"; }

    TempDir dir;
    std::filesystem::path root = dir.path() / "sync";
    CScriptedBackend* ui = nullptr;

private:
    std::filesystem::path m_previousDir;
};
