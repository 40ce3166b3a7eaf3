// CStdioFile against what only POSIX file systems hold: symbolic links and other users' files
// at the log's name.
#include "platform/StdioFile.h"
#include "tests/support/FileContent.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <sys/stat.h>
#include <sys/wait.h>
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

// Opens the file for writing as another user, in a child that takes on that user's ids,
// and writes a line; whether it could.
bool WroteAsUser(uid_t user, const std::string& path) {
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgid(user) != 0 || ::setuid(user) != 0)
            ::_exit(2);
        CStdioFile file;
        if (!file.Open(path.c_str(), kWriteText))
            ::_exit(1);
        file.WriteString("log\n");
        file.Close();
        ::_exit(0);
    }
    int status = 0;
    EXPECT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 2) << "cannot become " << user;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A file everybody may write, planted by one user at the name: another user who may remove
// it (in a folder of their own) writes a file of their own in its place; one who may not (in
// a shared sticky folder) writes nothing, and the planted file stays as it was.
TEST(StdioFile, AFileOfAnotherUserAtTheNameIsReplacedOrLeftAlone) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to act as two other users";
    constexpr uid_t kPlanter = 65534;
    constexpr uid_t kWriter = 65533;
    TempDir dir;
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    struct Case {
        const char* folder;
        mode_t mode;
        uid_t owner;
        bool bWritten;
    };
    const Case cases[] = {
        {"own", 0755, kWriter, true},
        {"shared", 01777, 0, false},
    };
    for (const Case& c : cases) {
        const std::filesystem::path folder = dir.path() / c.folder;
        std::filesystem::create_directory(folder);
        ASSERT_EQ(::chown(folder.c_str(), c.owner, c.owner), 0);
        ASSERT_EQ(::chmod(folder.c_str(), c.mode), 0);
        const std::string path = folder / "out.log";
        WriteFile(path, "planted\n", std::filesystem::perms(0666));
        ASSERT_EQ(::chown(path.c_str(), kPlanter, kPlanter), 0);

        EXPECT_EQ(WroteAsUser(kWriter, path), c.bWritten) << c.folder;
        struct stat st {};
        ASSERT_EQ(::lstat(path.c_str(), &st), 0) << c.folder;
        EXPECT_EQ(st.st_uid, c.bWritten ? kWriter : kPlanter) << c.folder;
        EXPECT_EQ(ReadFile(path), c.bWritten ? "log\r\n" : "planted\n") << c.folder;
    }
}

} // namespace
