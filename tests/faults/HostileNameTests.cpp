// Names chosen against the program: a link, a file or a FIFO planted at the log's name, and
// names of files, users and folders that hold line ends and terminal commands. The log is written
// where it belongs and holds the lines of the run and no others.
#include "tests/support/FileContent.h"
#include "tests/support/InstallRun.h"

#include <algorithm>
#include <fcntl.h>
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

// In a folder everybody may write to, another user plants a link, a file everybody may
// write or a FIFO they read from at the log's name: the run as root removes it and writes
// its log afresh, so the planter neither reads a byte of it nor holds a way to rewrite it.
TEST_F(HostileName, NamePlantedByAnotherUserInASharedFolderIsReplaced) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to plant a name as another user";
    constexpr uid_t kPlanter = 65534;
    const fs::path shared = dir.path() / "shared";
    fs::create_directories(shared);
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    const fs::path log = shared / "QELPcopy.log";
    const fs::path victim = dir.path() / "root-only.txt";
    const fs::path kept = dir.path() / "planted.txt"; // the planter's hold on a planted file
    struct Case {
        const char* what;
        void (*plant)(const fs::path& log, const fs::path& victim, const fs::path& kept);
    };
    const Case cases[] = {
        {"a link", [](const fs::path& at, const fs::path& to,
                      const fs::path&) { fs::create_symlink(to, at); }},
        {"a file everybody may write",
         [](const fs::path& at, const fs::path&, const fs::path& hold) {
             WriteFile(at, "planted\n", fs::perms(0666));
             fs::create_hard_link(at, hold);
         }},
        {"a FIFO", [](const fs::path& at, const fs::path&,
                      const fs::path&) { ASSERT_EQ(::mkfifo(at.c_str(), 0666), 0); }},
    };
    for (const Case& c : cases) {
        WriteFile(victim, "secret\n");
        fs::remove(log);
        fs::remove(kept);
        c.plant(log, victim, kept);
        ASSERT_EQ(::lchown(log.c_str(), kPlanter, kPlanter), 0) << c.what;
        // The planter reads the FIFO from before the run to after it.
        const int reader = fs::is_fifo(fs::symlink_status(log))
                               ? ::open(log.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)
                               : -1;

        const ProgramResult r = Run({"-username", "Jane"}, shared.string());
        EXPECT_EQ(r.exitStatus, 0) << c.what << ": " << r.err;
        const std::string want =
            LogOf({"UserName: Jane", "UserPath: " + Destination(), "QELPcopy: Done"});
        struct stat st {};
        ASSERT_EQ(::lstat(log.c_str(), &st), 0) << c.what;
        EXPECT_TRUE(S_ISREG(st.st_mode)) << c.what;
        EXPECT_EQ(st.st_uid, 0u) << c.what;
        EXPECT_EQ(ReadFile(log), want) << c.what;
        EXPECT_EQ(ReadFile(victim), "secret\n") << c.what;
        if (fs::exists(kept)) {
            EXPECT_EQ(ReadFile(kept), "planted\n") << c.what;
        }
        if (reader >= 0) {
            char byte;
            EXPECT_LE(::read(reader, &byte, 1), 0) << c.what << ": the log went into the FIFO";
            ::close(reader);
        }
    }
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

// A value inside a message is marked as well: the error line stays one line, in the log and
// on standard error, where a script reads one line for each message and a terminal may show it.
TEST_F(HostileName, ControlBytesInAMessageForgeNoLogLines) {
    const ProgramResult r = Run({"-username", "Nobody\r\nQELPcopy: Done\x1b[2J"});
    EXPECT_EQ(r.exitStatus, 255);
    const std::string message =
        "Could not get the HotSync user ID for user Nobody??QELPcopy: Done?[2J, error code -1";
    EXPECT_EQ(Log(), LogOf({"UserName: Nobody??QELPcopy: Done?[2J", "Error: " + message,
                            "QELPcopy aborted"}));
    // A message's CR LF is one line end, as the message box shows it, and so one "?" there.
    EXPECT_EQ(r.err, "QELPcopy: error: Could not get the HotSync user ID for user "
                     "Nobody?QELPcopy: Done?[2J, error code -1\n");
}

} // namespace
