// A fixture for tests that touch the disk: a fresh folder under the system's temporary
// folder, removed with everything in it after the test.
#pragma once

#include "tests/support/FileContent.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

class TempDirTest : public testing::Test {
protected:
    // The path of name inside the folder, as a string for the layer's calls.
    std::string Path(const std::string& name) const;

    TempDir m_temp;
    const std::filesystem::path& m_dir = m_temp.path();
};
