// Data files copied and application files queued, through the real program: the count as
// exit code, the log, the stand-in's record of calls and the files afterwards.
#include "tests/support/InstallRun.h"
#include "tests/support/TmpfsMount.h"

#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class FileTransfer : public InstallRun {
protected:
    // The lines of the stand-in's calls that the install aide answered.
    std::string AideCalls() const {
        std::string aide;
        const std::string calls = Calls();
        for (std::size_t pos = 0, end; (end = calls.find('\n', pos)) != std::string::npos;
             pos = end + 1) {
            if (calls.compare(pos, 9, "INSTAIDE.") == 0)
                aide += calls.substr(pos, end + 1 - pos);
        }
        return aide;
    }
};

TEST_F(FileTransfer, ExitCodeCountsFilesCopiedAndQueued) {
    const std::string data = Files("data", {"a.dat", "b.dat"});
    const std::string apps = Files("apps", {"x.app", "y.app", "z.app"}, ".app");
    const ProgramResult r =
        Run({"-username", "Jane", "-datapath", data, "-applicationpath", apps, "-restarthotsync"});
    EXPECT_EQ(r.exitStatus, 5) << r.err;
    const auto lines = LogLines();
    ASSERT_EQ(lines.size(), 12u) << Log();
    EXPECT_EQ(lines[0], "UserName: Jane");
    EXPECT_EQ(lines[1], "UserPath: " + Destination());
    EXPECT_EQ(lines[2], "DataSource: " + data);
    EXPECT_EQ(lines[3], "DataDestination: " + Destination());
    EXPECT_EQ(lines[4].substr(0, 10), "DataFile: ");
    EXPECT_EQ(lines[5].substr(0, 10), "DataFile: ");
    EXPECT_EQ(lines[6], "ApplicationSource: " + apps);
    for (int i = 7; i < 10; ++i)
        EXPECT_EQ(lines[i].substr(0, 17), "ApplicationFile: ");
    EXPECT_EQ(lines[10], "HotSyncManager: Restarted");
    EXPECT_EQ(lines[11], "QELPcopy: Done");
    EXPECT_EQ(ReadFile(root / "JaneS" / "QELP" / "b.dat"), "content of b.dat");
    EXPECT_EQ(ReadFile(root / "JaneS" / "Install" / "z.app"), "content of z.app");
}

TEST_F(FileTransfer, CountsAboveTheExitStatusRangeSaturate) {
    std::vector<std::string> names;
    for (int i = 0; i < 300; ++i)
        names.push_back("f" + std::to_string(i) + ".dat");
    const ProgramResult r = Run({"-username", "Jane", "-datapath", Files("data", names)});
    EXPECT_EQ(r.exitStatus, 254);
    EXPECT_EQ(LogLines().size(), 4u + 300u + 1u) << "the log still names every file";
}

TEST_F(FileTransfer, InstallAideAnswers) {
    struct Case {
        const char* what;
        std::string faults;
        int exit;
        std::string calls; // the install aide's calls for tool.app
    };
    const std::string apps = Files("apps", {"tool.app"}, ".app");
    const std::string tool = (work / "apps" / "tool.app").string();
    const Case cases[] = {
        {"-512, then 0 once the folder exists", "", 1,
         "INSTAIDE.dll 103 -512\tJane\t" + tool + "\nINSTAIDE.dll 106 0\tJane\t" + tool +
             "\nINSTAIDE.dll 103 0\tJane\t" + tool + "\n"},
        {"-512 twice: one retry only", "INSTAIDE.dll 103 -512 tool.app\n", 0,
         "INSTAIDE.dll 103 -512\tJane\t" + tool + "\nINSTAIDE.dll 106 0\tJane\t" + tool +
             "\nINSTAIDE.dll 103 -512\tJane\t" + tool + "\n"},
        {"another refusal: no retry", "INSTAIDE.dll 103 5 tool.app\n", 0,
         "INSTAIDE.dll 103 5\tJane\t" + tool + "\n"},
        {"-1: no retry", "INSTAIDE.dll 103 -1\n", 0, "INSTAIDE.dll 103 -1\tJane\t" + tool + "\n"},
    };
    for (const Case& c : cases) {
        fs::remove_all(root / "JaneS" / "Install");
        fs::remove(root / "calls");
        Faults(c.faults);
        const ProgramResult r = Run({"-username", "Jane", "-applicationpath", apps});
        EXPECT_EQ(r.exitStatus, c.exit) << c.what;
        EXPECT_EQ(AideCalls(), c.calls) << c.what;
        EXPECT_EQ(Logged("ApplicationFile: tool.app"), c.exit == 1) << c.what;
        EXPECT_EQ(fs::exists(root / "JaneS" / "Install" / "tool.app"), c.exit == 1) << c.what;
    }
}

TEST_F(FileTransfer, RefusedApplicationIsSkippedAndTheOthersGoOn) {
    Faults("INSTAIDE.dll 103 5 bad.app\n");
    fs::create_directories(root / "JaneS" / "Install");
    const std::string apps = Files("apps", {"bad.app", "good.app"}, ".app");
    const ProgramResult r = Run({"-username", "Jane", "-applicationpath", apps});
    EXPECT_EQ(r.exitStatus, 1);
    EXPECT_TRUE(Logged("ApplicationFile: good.app"));
    EXPECT_FALSE(Logged("ApplicationFile: bad.app"));
}

TEST_F(FileTransfer, SubFoldersAreNeitherCountedNorEntered) {
    WriteFile(dir.path() / "data" / "one.dat" / "inside.dat", "x");
    WriteFile(dir.path() / "data" / "two.dat" / "inside.dat", "x");
    const std::string pattern = (dir.path() / "data").string() + "/*";
    const ProgramResult r = Run({"-username", "Jane", "-datapath", pattern});
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(Log(),
              LogOf({"UserName: Jane", "UserPath: " + Destination(), "DataSource: " + pattern,
                     "DataDestination: " + Destination(), "QELPcopy: Done"}));
    EXPECT_TRUE(fs::is_empty(root / "JaneS" / "QELP"));
}

TEST_F(FileTransfer, NothingFoundIsAWarningOnlyWithProgress) {
    const std::string pattern = (dir.path() / "nowhere" / "*.dat").string();
    ProgramResult r =
        Run({"-username", "Jane", "-datapath", pattern, "-progress", "-restarthotsync"});
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(r.err, "QELPcopy: warning: There were no files found to be copied for user Jane\n");
    EXPECT_EQ(Log(), LogOf({"UserName: Jane", "UserPath: " + Destination(),
                            "DataSource: " + pattern, "DataDestination: " + Destination(),
                            "Error: There were no files found to be copied for user Jane",
                            "QELPcopy aborted"}));
    EXPECT_FALSE(fs::exists(root / "restarts")) << "no restart after the warning";

    r = Run({"-username", "Jane", "-datapath", pattern, "-restarthotsync"});
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(LogLines().back(), "QELPcopy: Done");
    EXPECT_TRUE(fs::exists(root / "restarts"));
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

TEST_F(FileTransfer, DestinationThatCannotBeCreatedCopiesNothing) {
    fs::remove(root / "JohnS");
    const std::string pattern = Files("data", {"a.dat"});
    const ProgramResult r = Run({"-username", "John Smith", "-datapath", pattern});
    EXPECT_EQ(r.exitStatus, 0) << "John's directory does not exist, so QELP cannot be made";
    EXPECT_EQ(Log(), LogOf({"UserName: John Smith", "UserPath: " + Destination("JohnS"),
                            "DataSource: " + pattern, "DataDestination: " + Destination("JohnS"),
                            "QELPcopy: Done"}));
}

TEST_F(FileTransfer, FileCopiedOntoItselfStaysWhole) {
    WriteFile(root / "JaneS" / "QELP" / "self.dat", "my own content");
    const std::string pattern = (root / "JaneS" / "QELP").string() + "/*.dat";
    const ProgramResult r = Run({"-username", "Jane", "-datapath", pattern});
    EXPECT_EQ(r.exitStatus, 1);
    EXPECT_EQ(ReadFile(root / "JaneS" / "QELP" / "self.dat"), "my own content");
}

TEST_F(FileTransfer, NamesAreLoggedAsTheyAre) {
    const std::string pattern = Files("data", {"50% off.dat", "Tom & Jerry.dat", "@home.dat",
                                               "-dash.dat", "\"quoted\".dat", "caf\xC3\xA9.dat"});
    const ProgramResult r = Run({"-username", "Jane", "-datapath", pattern});
    EXPECT_EQ(r.exitStatus, 6) << Log();
    for (const char* name : {"50% off.dat", "Tom & Jerry.dat", "@home.dat", "-dash.dat",
                             "\"quoted\".dat", "caf\xC3\xA9.dat"})
        EXPECT_TRUE(Logged(std::string("DataFile: ") + name)) << name;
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
