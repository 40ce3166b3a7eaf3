// The data file copy in a program of its own: it links the log and the layer, and no
// application object (this binary would not link if the loop still needed one).
#include "log/InstallLog.h"
#include "tests/support/FileContent.h"
#include "tests/support/TempDir.h"
#include "transfer/CopyDataFiles.h"

#include <gtest/gtest.h>

namespace {

TEST(CopyWithoutApp, CopiesAndLogsThroughTheLogsOwnLibrary) {
    TempDir dir;
    WriteFile(dir.path() / "data" / "memo.dat", "memo");
    WriteFile(dir.path() / "data" / "notes.txt", "not matched");
    std::filesystem::create_directories(dir.path() / "dest");
    const std::string log = dir / "QELPcopy.log";
    ASSERT_TRUE(g_logFile.Open(log.c_str(), CFile::modeCreate | CFile::modeReadWrite |
                                                CFile::shareDenyNone | CFile::typeText));
    const std::string pattern = (dir.path() / "data").string() + "/*.dat";
    const std::string destination = (dir.path() / "dest").string() + "/";

    EXPECT_EQ(CopyDataFiles(pattern.c_str(), destination.c_str(), FALSE), 1);
    g_logFile.Close();

    EXPECT_EQ(ReadFile(dir.path() / "dest" / "memo.dat"), "memo");
    EXPECT_EQ(ReadFile(log), "DataSource: " + pattern + "\r\nDataDestination: " + destination +
                                 "\r\nDataFile: memo.dat\r\n");
}

} // namespace
