// The install log cannot be written where the program runs: the run still copies, shows
// the notes and ends with its exit code, and the folder it runs in is left as it was.
#include "tests/support/FileContent.h"
#include "tests/support/InstallRun.h"
#include "tests/support/TmpfsMount.h"

#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Each entry of a folder as "name kind size", sorted.
std::vector<std::string> Listing(const fs::path& folder) {
    std::vector<std::string> entries;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const fs::file_status st = entry.symlink_status();
        entries.push_back(entry.path().filename().string() + " " +
                          std::to_string(static_cast<int>(st.type())) + " " +
                          (fs::is_regular_file(st) ? std::to_string(entry.file_size()) : "-"));
    }
    std::sort(entries.begin(), entries.end());
    return entries;
}

class LogCannotBeWritten : public InstallRun {
protected:
    void SetUp() override {
        pattern = Files("data", {"a.dat"});
        WriteFile(dir.path() / "notes.txt", "Notes\n");
        fs::create_directories(here);
    }

    // Runs in here, which holds what it held before plus, where bLogMade, an empty log.
    void ExpectRunWithoutItsLog(const std::string& what, bool bLogMade = false) {
        std::vector<std::string> want = Listing(here);
        if (bLogMade)
            want.push_back("QELPcopy.log 1 0");
        std::sort(want.begin(), want.end());
        const ProgramResult r = Run({"-username", "Jane", "-datapath", pattern, "-readmepath",
                                     (dir.path() / "notes.txt").string()},
                                    here.string());
        EXPECT_EQ(r.exitStatus, 1) << what << ": " << r.err;
        EXPECT_EQ(r.err, "") << what;
        EXPECT_EQ(r.out, "Notes\n") << what;
        EXPECT_EQ(ReadFile(root / "JaneS" / "QELP" / "a.dat"), "content of a.dat") << what;
        EXPECT_EQ(Listing(here), want) << what;
        fs::remove(root / "JaneS" / "QELP" / "a.dat");
    }

    std::string pattern;
    fs::path here = dir.path() / "here";
};

TEST_F(LogCannotBeWritten, LogNameTakenByAFolderOrAPipeNobodyReads) {
    fs::create_directory(here / "QELPcopy.log");
    ExpectRunWithoutItsLog("a folder");
    fs::remove(here / "QELPcopy.log");
    ASSERT_EQ(::mkfifo((here / "QELPcopy.log").c_str(), 0644), 0);
    ExpectRunWithoutItsLog("a pipe");
}

// As root, permission bits do not keep a file from being written: only a read-only or a
// full file system does.
TEST_F(LogCannotBeWritten, ReadOnlyOrFullFileSystem) {
    {
        const TmpfsMount readOnly(here.string(), 1 << 20, true);
        if (!readOnly.Mounted())
            GTEST_SKIP() << readOnly.Why();
        ExpectRunWithoutItsLog("read-only");
    }
    const TmpfsMount full(here.string(), 64 << 10);
    ASSERT_TRUE(full.Mounted()) << full.Why();
    const int fd = ::open((here / "filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    const std::string block(4096, 'x');
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    ::close(fd);
    ExpectRunWithoutItsLog("full", true);
}

} // namespace
