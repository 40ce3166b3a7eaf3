// A fixture for tests that touch the disk: a fresh folder under the system's temporary
// folder, removed with everything in it after the test, and small helpers to fill and
// inspect it.
#pragma once

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

class TempDirTest : public testing::Test {
protected:
    // The path of name inside the folder, as a string for the layer's calls.
    std::string Path(const std::string& name) const;
    // Writes content to the file, replacing it, and gives it the mode.
    void Write(const std::string& path, const std::string& content, mode_t mode = 0644) const;
    // The whole content of the file; empty (and a test failure) when it cannot be read.
    static std::string Read(const std::string& path);
    // The names in the folder, sorted, without "." and "..".
    static std::vector<std::string> List(const std::string& folder);

    TempDir m_temp;
    const std::filesystem::path& m_dir = m_temp.path();
};
