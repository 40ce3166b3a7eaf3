// CStdioFile against what only POSIX file systems hold: symbolic links at the log's name.
#include "platform/StdioFile.h"
#include "tests/support/FileContent.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <unistd.h>

namespace {

constexpr UINT kWriteText =
    CFile::modeCreate | CFile::modeReadWrite | CFile::shareDenyNone | CFile::typeText;

// Created over a link, the file takes the link's place; what the link named stays as it was,
// and a missing file it named is not made.
TEST(StdioFile, CreatingReplacesALinkAtTheName) {
    TempDir dir;
    WriteFile(dir / "victim.txt", "victim");
    std::filesystem::create_directory(dir / "folder");
    for (const char* target : {"victim.txt", "missing.txt", "folder", "out.log"}) {
        const std::string path = dir / "out.log";
        std::filesystem::remove(path);
        std::filesystem::create_symlink(target, path);
        CStdioFile file;
        ASSERT_TRUE(file.Open(path.c_str(), kWriteText)) << target;
        file.WriteString("log\n");
        file.Close();
        EXPECT_FALSE(std::filesystem::is_symlink(path)) << target;
        EXPECT_EQ(ReadFile(path), "log\r\n") << target;
    }
    EXPECT_EQ(ReadFile(dir / "victim.txt"), "victim");
    EXPECT_FALSE(std::filesystem::exists(dir / "missing.txt"));
    EXPECT_TRUE(std::filesystem::is_empty(dir / "folder"));
}

// Another process plants the link again and again while the file is created: whatever the
// order, the file the link names is never written.
TEST(StdioFile, ALinkPlantedAgainDuringTheCreationIsNeverFollowed) {
    TempDir dir;
    WriteFile(dir / "victim.txt", "victim");
    const std::string path = dir / "out.log";
    std::atomic<bool> bStop = false;
    std::thread planter([&] {
        const std::string spare = dir / "spare.link";
        while (!bStop) {
            ::symlink("victim.txt", spare.c_str());
            ::rename(spare.c_str(), path.c_str());
        }
    });
    int nOpened = 0;
    for (int i = 0; i < 2000; ++i) {
        CStdioFile file;
        if (!file.Open(path.c_str(), kWriteText))
            continue;
        ++nOpened;
        file.WriteString("log\n");
    }
    bStop = true;
    planter.join();
    EXPECT_EQ(ReadFile(dir / "victim.txt"), "victim");
    EXPECT_GT(nOpened, 0);
}

} // namespace
