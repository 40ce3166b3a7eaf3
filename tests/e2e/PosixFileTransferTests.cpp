// The file loops against what only POSIX file systems hold or do: permission bits, links,
// FIFOs, quotes in names, a folder's own order, full paths resolved lexically and a file
// system that fills.
#include "tests/e2e/FileTransferFixture.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/FileContent.h"
#include "tests/support/TmpfsMount.h"

#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Quotes cannot be part of a name on Windows.
TEST_F(FileTransfer, QuotedNamesAreLoggedAsTheyAre) {
    const std::string pattern = Files("data", {"\"quoted\".dat"});
    const ProgramResult r = Run({"-username", "Jane", "-datapath", pattern});
    EXPECT_EQ(r.exitStatus, 1) << Log();
    EXPECT_TRUE(Logged("DataFile: \"quoted\".dat"));
}

TEST_F(FileTransfer, ExistingTargetIsReplacedAndHiddenOrReadOnlySourcesCopied) {
    WriteFile(root / "JaneS" / "QELP" / "same.dat", "old and longer content");
    const std::string pattern = Files("data", {"same.dat", ".hidden.dat", "locked.dat"});
    ::chmod((work / "data" / "locked.dat").c_str(), 0444);
    const ProgramResult r = Run({"-username", "Jane", "-datapath", pattern});
    EXPECT_EQ(r.exitStatus, 3) << Log();
    EXPECT_EQ(ReadFile(root / "JaneS" / "QELP" / "same.dat"), "content of same.dat");
    EXPECT_EQ(ReadFile(root / "JaneS" / "QELP" / ".hidden.dat"), "content of .hidden.dat");
    EXPECT_EQ(fs::status(root / "JaneS" / "QELP" / "locked.dat").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_TRUE(Logged("DataFile: .hidden.dat"));
}

TEST_F(FileTransfer, FilesThatCannotBeCopiedAreLeftOut) {
    const std::string pattern = Files("data", {"good.dat"});
    fs::create_symlink(work / "data" / "gone", work / "data" / "dangling.dat");
    ASSERT_EQ(::mkfifo((work / "data" / "pipe.dat").c_str(), 0644), 0);
    const ProgramResult r = Run({"-username", "Jane", "-datapath", pattern, "-progress"});
    EXPECT_EQ(r.exitStatus, 1) << "the run finishes past a pipe and a dangling link";
    EXPECT_TRUE(Logged("DataFile: good.dat"));
    EXPECT_FALSE(Logged("DataFile: dangling.dat"));
    EXPECT_FALSE(Logged("DataFile: pipe.dat"));
    for (const auto& entry : fs::directory_iterator(root / "JaneS" / "QELP"))
        EXPECT_EQ(entry.path().filename(), "good.dat") << "nothing else is left behind";
}

// Matches come sorted by name with letter case ignored, whatever order the folder keeps,
// and the extension matches in either case; "d.data" has no short name to match by.
TEST_F(FileTransfer, FilesAreMatchedAndLoggedAsOnTheOriginalPlatform) {
    Files("data", {"c.DAT", "b.dat", "README", "A.dat", "d.data"});
    const std::string pattern = (work / "data").string() + "/*.DAT";
    const ProgramResult r = Run({"-username", "Jane", "-datapath", pattern});
    EXPECT_EQ(r.exitStatus, 3) << r.err;
    EXPECT_EQ(Log(),
              LogOf({"UserName: Jane", "UserPath: " + Destination(), "DataSource: " + pattern,
                     "DataDestination: " + Destination(), "DataFile: A.dat", "DataFile: b.dat",
                     "DataFile: c.DAT", "QELPcopy: Done"}));
}

// Install scripts rely on the original's search finding letters beyond ASCII in either
// case: each pattern finds its one file, never the ASCII look-alike beside it, and the file
// is copied under its own name.
TEST_F(FileTransfer, LettersBeyondAsciiMatchInEitherCase) {
    Files("data", {"résumé.pdb", "resume.pdb", "ÉTÉ.dat", "ete.dat", "naïve.dat", "naive.dat"});
    struct Case {
        const char* pattern;
        const char* file;
    };
    const Case cases[] = {
        {"RÉSUMÉ.PDB", "résumé.pdb"},
        {"été.dat", "ÉTÉ.dat"},
        {"NAÏVE.*", "naïve.dat"},
        {"*É.PDB", "résumé.pdb"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        const std::string pattern = (work / "data").string() + "/" + c.pattern;
        const ProgramResult r = Run({"-username", "Jane", "-datapath", pattern});
        EXPECT_EQ(r.exitStatus, 1) << r.err;
        EXPECT_EQ(Log(), LogOf({"UserName: Jane", "UserPath: " + Destination(),
                                "DataSource: " + pattern, "DataDestination: " + Destination(),
                                std::string("DataFile: ") + c.file, "QELPcopy: Done"}));
        EXPECT_EQ(ReadFile(root / "JaneS" / "QELP" / c.file), std::string("content of ") + c.file);
    }
}

// The install aide gets each file's full path, resolved lexically, however the pattern
// names its folder; the log keeps the pattern as given.
TEST_F(FileTransfer, TheInstallAideGetsFullPaths) {
    fs::create_directories(root / "JaneS" / "Install");
    WriteFile(work / "apps" / "x.app", "x");
    WriteFile(dir.path() / "rel" / "p.app", "p");
    WriteFile(work / "a" / "b" / "q.app", "q");
    WriteFile(work / "w.app", "w");
    const fs::path cwd = fs::canonical(work);
    const struct {
        std::string pattern;
        fs::path path;
    } cases[] = {
        {"./apps/*.app", cwd / "apps" / "x.app"},
        {"../rel/p*.app", cwd.parent_path() / "rel" / "p.app"},
        {"a//b/*.app", cwd / "a" / "b" / "q.app"},
        {"*.app", cwd / "w.app"},
    };
    for (const auto& c : cases) {
        fs::remove(root / "calls");
        const ProgramResult r = Run({"-username", "Jane", "-applicationpath", c.pattern});
        EXPECT_EQ(r.exitStatus, 1) << c.pattern << ": " << r.err;
        EXPECT_EQ(AideCalls(), "INSTAIDE.dll 103 0\tJane\t" + c.path.string() + "\n") << c.pattern;
        EXPECT_TRUE(Logged("ApplicationSource: " + c.pattern)) << c.pattern;
    }
}

class FullFileSystem : public FileTransfer {
protected:
    void SetUp() override {
        FileTransfer::SetUp();
        fs::create_directories(root / "small");
        small.emplace((root / "small").string(), 1 << 20);
        if (!small->Mounted())
            GTEST_SKIP() << small->Why();
        Users("1\tsmall\tJane\n");
    }
    std::optional<TmpfsMount> small;
};

TEST_F(FullFileSystem, OlderTargetSurvivesAndTheFileIsLeftOut) {
    WriteFile(root / "small" / "QELP" / "big.dat", "older copy");
    WriteFile(dir.path() / "data" / "big.dat", std::string(3 << 20, 'x'));
    WriteFile(dir.path() / "data" / "tiny.dat", "tiny");
    const std::string pattern = (dir.path() / "data").string() + "/*.dat";
    // The big file's copy, made beside the tiny one's, can fill the disk for a moment; the
    // tiny one then finds room when it is made again in its turn.
    const ProgramResult r = Run({"-username", "Jane", "-datapath", pattern});
    EXPECT_EQ(r.exitStatus, 1) << Log();
    EXPECT_EQ(ReadFile(root / "small" / "QELP" / "big.dat"), "older copy");
    EXPECT_FALSE(Logged("DataFile: big.dat"));
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(root / "small" / "QELP"))
        left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"big.dat", "tiny.dat"}));
}

} // namespace
