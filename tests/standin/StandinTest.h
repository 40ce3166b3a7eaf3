// The fixture of the stand-in's tests: a fresh temporary folder for each test, with
// HOTSYNC_ROOT naming its "root" sub-folder (made empty) and HOME the folder itself, so no
// test can reach a real store. The environment is put back afterwards.
#pragma once

#include "tests/support/FileContent.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

class StandinTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    const fs::path& Temp() const { return m_temp.path(); }
    const fs::path& Root() const { return m_root; }

    void WriteUsers(std::string_view text) const { WriteFile(m_root / "users", text); }
    void WriteFaults(std::string_view text) const { WriteFile(m_root / "faults", text); }
    std::string Calls() const { return ReadFile(m_root / "calls"); }

    // Sets the variable, or unsets it for null; TearDown puts the old value back.
    void SetVariable(const char* pszName, const char* pszValue);

    // Runs hotsync-standin with the arguments in this test's environment.
    static ProgramResult RunStandin(const std::vector<std::string>& args);

private:
    TempDir m_temp;
    fs::path m_root = m_temp.path() / "root";
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};
