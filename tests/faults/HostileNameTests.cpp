// Names chosen against the program: a symbolic link planted at the log's name, and names of
// files, users and folders that hold line ends and terminal commands. The log is written
// where it belongs and holds the lines of the run and no others.
#include "tests/support/FileContent.h"
#include "tests/support/InstallRun.h"

#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class HostileName : public InstallRun {};

// Each kind of link, for a run that writes the log whole and one that ends at once.
TEST_F(HostileName, LinkAtTheLogsNameIsReplacedNeverFollowed) {
    const fs::path victim = dir.path() / "victim.txt";
    const fs::path unmade = dir.path() / "unmade.txt";
    const fs::path folder = dir.path() / "folder";
    fs::create_directories(folder);
    struct Case {
        const char* what;
        fs::path target;
    };
    const Case cases[] = {
        {"a link to a file", "../victim.txt"},
        {"a link to a missing file", unmade},
        {"a link to a folder", folder},
        {"a link to itself", "QELPcopy.log"},
    };
    for (const Case& c : cases) {
        WriteFile(victim, "the victim's own bytes\n");
        fs::remove(work / "QELPcopy.log");
        fs::create_symlink(c.target, work / "QELPcopy.log");

        ProgramResult r = Run({"-username", "Jane"});
        EXPECT_EQ(r.exitStatus, 0) << c.what << ": " << r.err;
        EXPECT_FALSE(fs::is_symlink(work / "QELPcopy.log")) << c.what;
        EXPECT_EQ(Log(), LogOf({"UserName: Jane", "UserPath: " + Destination(), "QELPcopy: Done"}))
            << c.what;
        EXPECT_EQ(ReadFile(victim), "the victim's own bytes\n") << c.what;
        EXPECT_FALSE(fs::exists(unmade)) << c.what;
        EXPECT_TRUE(fs::is_empty(folder)) << c.what;

        fs::remove(work / "QELPcopy.log");
        fs::create_symlink(c.target, work / "QELPcopy.log");
        r = Run({});
        EXPECT_EQ(r.exitStatus, 255) << c.what;
        EXPECT_EQ(Log(), LogOf({"Error: Nothing was installed because a user name was not "
                                "supplied",
                                "QELPcopy aborted"}))
            << c.what;
        EXPECT_EQ(ReadFile(victim), "the victim's own bytes\n") << c.what;
    }
}

// In a folder everybody may write to, where another user plants the link: the run as root
// writes its log there and leaves the file the link names alone.
TEST_F(HostileName, LinkPlantedByAnotherUserInASharedFolder) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to plant a link as another user";
    const fs::path shared = dir.path() / "shared";
    fs::create_directories(shared);
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    const fs::path victim = dir.path() / "root-only.txt";
    WriteFile(victim, "secret\n");
    const fs::path link = shared / "QELPcopy.log";
    fs::create_symlink(victim, link);
    ASSERT_EQ(::lchown(link.c_str(), 65534, 65534), 0);

    const ProgramResult r = Run({"-username", "Jane"}, shared.string());
    EXPECT_EQ(r.exitStatus, 0) << r.err;
    EXPECT_EQ(ReadFile(victim), "secret\n");
    EXPECT_FALSE(fs::is_symlink(link));
    EXPECT_EQ(ReadFile(link),
              LogOf({"UserName: Jane", "UserPath: " + Destination(), "QELPcopy: Done"}));
}

// Names holding line ends and terminal commands are copied, queued and counted under their
// own names, and every control byte of them is a "?" in the log, which keeps its own lines.
TEST_F(HostileName, ControlBytesInNamesForgeNoLogLines) {
    const std::string forged[] = {"a\nDataFile: forged.dat", "b\r\nQELPcopy: Done",
                                  "c\x1b]0;title\x07\x1b[2J\t\x7f"};
    const std::string marked[] = {"a?DataFile: forged.dat", "b??QELPcopy: Done",
                                  "c?]0;title??[2J??"};
    const std::string user = "Eve\x1b[2J\rX";
    WriteFile(root / "users", "1\tJaneS\tJane\n3\tEveS\t" + user + "\n");
    fs::create_directories(root / "EveS");
    const fs::path data = dir.path() / "data\x1b[1m";
    const fs::path apps = dir.path() / "apps";
    for (const std::string& name : forged) {
        WriteFile(data / (name + ".dat"), "data of " + name);
        WriteFile(apps / (name + ".app"), "application " + name);
    }
    const std::string destination = (root / "EveS" / "QELP").string() + "/";
    const std::string dataPattern = (data / "*.dat").string();
    const std::string appPattern = (apps / "*.app").string();
    const std::string markedData = (dir.path() / "data?[1m" / "*.dat").string();

    const ProgramResult r =
        Run({"-username", user, "-datapath", dataPattern, "-applicationpath", appPattern});
    EXPECT_EQ(r.exitStatus, 6) << r.err;
    std::vector<std::string> lines = {"UserName: Eve?[2J?X", "UserPath: " + destination,
                                      "DataSource: " + markedData,
                                      "DataDestination: " + destination};
    const std::vector<std::string> logged = LogLines();
    for (const std::string& name : marked) {
        EXPECT_EQ(std::count(logged.begin(), logged.end(), "DataFile: " + name + ".dat"), 1)
            << name;
        EXPECT_EQ(std::count(logged.begin(), logged.end(), "ApplicationFile: " + name + ".app"), 1)
            << name;
    }
    EXPECT_EQ(logged.size(), 4u + 3u + 1u + 3u + 1u) << Log();
    EXPECT_EQ(std::vector<std::string>(logged.begin(), logged.begin() + 4), lines) << Log();
    EXPECT_EQ(logged[7], "ApplicationSource: " + appPattern);
    EXPECT_EQ(logged.back(), "QELPcopy: Done");
    for (const std::string& name : forged) {
        EXPECT_EQ(ReadFile(destination + name + ".dat"), "data of " + name);
        EXPECT_EQ(ReadFile(root / "EveS" / "Install" / (name + ".app")), "application " + name);
    }
}

// A value inside a message is marked as well: the error line stays one line.
TEST_F(HostileName, ControlBytesInAMessageForgeNoLogLines) {
    const ProgramResult r = Run({"-username", "Nobody\r\nQELPcopy: Done"});
    EXPECT_EQ(r.exitStatus, 255);
    EXPECT_EQ(Log(), LogOf({"UserName: Nobody??QELPcopy: Done",
                            "Error: Could not get the HotSync user ID for user Nobody??QELPcopy: "
                            "Done, error code -1",
                            "QELPcopy aborted"}));
}

} // namespace
