// Data files copied and application files queued, through the real program: the count as
// exit code, the log, the stand-in's record of calls and the files afterwards.
#include "tests/e2e/FileTransferFixture.h"
#include "tests/support/FileContent.h"

namespace {

// Copied data files and queued applications go into one total, which the program returns as its
// exit status; the restart adds nothing to it.
TEST_F(FileTransfer, ExitCodeCountsFilesCopiedAndQueued) {
    const std::string data = Files("data", {"a.dat", "b.dat"});
    const std::string apps = Files("apps", {"x.app", "y.app", "z.app"}, ".app");
    const ProgramResult r =
        Run({"-username", "Jane", "-datapath", data, "-applicationpath", apps, "-restarthotsync"});
    // 2 data files plus 3 applications make 5.
    EXPECT_EQ(r.exitStatus, 5) << r.err;
    const auto lines = LogLines();
    // Four lines on user and data, two DataFile lines, the application source, three
    // ApplicationFile lines, the restart and the end make 12. This is an assertion because the
    // indexes below, up to 11, would read past the end of a shorter list.
    ASSERT_EQ(lines.size(), 12u) << Log();
    EXPECT_EQ(lines[0], "UserName: Jane");
    EXPECT_EQ(lines[1], "UserPath: " + Destination());
    EXPECT_EQ(lines[2], "DataSource: " + data);
    EXPECT_EQ(lines[3], "DataDestination: " + Destination());
    // Only the prefix is compared, 10 characters here and 17 for applications, so the test does
    // not depend on the order in which a folder yields its files.
    EXPECT_EQ(lines[4].substr(0, 10), "DataFile: ");
    EXPECT_EQ(lines[5].substr(0, 10), "DataFile: ");
    EXPECT_EQ(lines[6], "ApplicationSource: " + apps);
    for (int i = 7; i < 10; ++i)
        EXPECT_EQ(lines[i].substr(0, 17), "ApplicationFile: ");
    EXPECT_EQ(lines[10], "HotSyncManager: Restarted");
    EXPECT_EQ(lines[11], "QELPcopy: Done");
    // One file of each kind is read back, since a log line alone would not prove that the file
    // arrived. Data files land in QELP and applications in Install.
    EXPECT_EQ(ReadFile(root / "JaneS" / "QELP" / "b.dat"), "content of b.dat");
    EXPECT_EQ(ReadFile(root / "JaneS" / "Install" / "z.app"), "content of z.app");
}

// Everything but the agreement, which no person is there to accept: the log's exact bytes
// with the platform's paths.
TEST_F(FileTransfer, CompletedRunLeavesEveryLineInOrder) {
    const std::string data = Files("data", {"a.dat", "b.dat"});
    const std::string apps = Files("apps", {"x.app"}, ".app");
    WriteFile(work / "notes.txt", "Done\n");
    const ProgramResult r = Run({"-username", "Jane", "-datapath", data, "-applicationpath", apps,
                                 "-restarthotsync", "-readmepath", "notes.txt"});
    // 2 data files and 1 application; neither the restart nor the notes file counts.
    EXPECT_EQ(r.exitStatus, 3) << r.err;
    const auto logged = LogLines();
    // Either data file may come first, so the log itself decides which order the expected text
    // takes. The size check keeps a short log from being indexed out of range; it then fails in
    // the comparison below.
    const bool bAFirst = logged.size() > 4 && logged[4] == "DataFile: a.dat";
    EXPECT_EQ(
        Log(),
        LogOf({"UserName: Jane", "UserPath: " + Destination(), "DataSource: " + data,
               "DataDestination: " + Destination(), bAFirst ? "DataFile: a.dat" : "DataFile: b.dat",
               bAFirst ? "DataFile: b.dat" : "DataFile: a.dat", "ApplicationSource: " + apps,
               "ApplicationFile: x.app", "HotSyncManager: Restarted", "ReadmeFile: notes.txt",
               "QELPcopy: Done"}));
}

// f0.dat, f1.dat, ...: more files than an exit status counts.
std::vector<std::string> NumberedNames(int nCount) {
    std::vector<std::string> names;
    // A count of 300 ends at f299.dat; zero or less gives an empty list.
    for (int i = 0; i < nCount; ++i)
        names.push_back("f" + std::to_string(i) + ".dat");
    return names;
}

// Where a status is one byte, 300 reaches the caller as 300 - 256 = 44, so the expected value goes
// through ExitStatusOf and the log has to show the full number.
TEST_F(FileTransfer, CountsAboveTheExitStatusRangeFollowThePlatformsRule) {
    const std::vector<std::string> names = NumberedNames(300);
    const ProgramResult r = Run({"-username", "Jane", "-datapath", Files("data", names)});
    EXPECT_EQ(r.exitStatus, ExitStatusOf(300));
    // Four lines come before the files (user name, user path, data source, data destination) and
    // one closes the run, 305 in all.
    EXPECT_EQ(LogLines().size(), 4u + 300u + 1u) << "the log still names every file";
}

// Where nobody can see a window (no display, no terminal; under Wine a desktop that takes
// no window) the progress window is answered as nothing at all: every file is copied,
// counted and logged, and nothing is written for anyone to read.
TEST_F(FileTransfer, ProgressWithNoOneToSeeItCopiesEveryFileAndShowsNothing) {
    const std::vector<std::string> names = NumberedNames(300);
    const std::string data = Files("data", names);
    const std::string apps = Files("apps", {"x.app"}, ".app");
    const ProgramResult r = Run({"-username", "Jane", "-datapath", data, "-applicationpath", apps,
                                 "-progress", "-restarthotsync"});
    // 300 data files and 1 application, which a one-byte status shows as 45.
    EXPECT_EQ(r.exitStatus, ExitStatusOf(301)) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
    const auto lines = LogLines();
    // 308 lines, the last at index 307. The data files fill 4 to 303, which puts the application
    // source at 304.
    ASSERT_EQ(lines.size(), 4u + 300u + 4u) << Log();
    EXPECT_EQ(lines[304], "ApplicationSource: " + apps);
    EXPECT_EQ(lines[305], "ApplicationFile: x.app");
    EXPECT_EQ(lines[306], "HotSyncManager: Restarted");
    EXPECT_EQ(lines[307], "QELPcopy: Done");
    // An exact count of entries catches both a file that was not copied and anything extra left in
    // the folder.
    EXPECT_EQ(
        std::distance(fs::directory_iterator(root / "JaneS" / "QELP"), fs::directory_iterator()),
        300);
    EXPECT_EQ(ReadFile(root / "JaneS" / "QELP" / "f299.dat"), "content of f299.dat");
}

// Each case queues the same application under a different answer from the install aide. Call 103
// is made first; -512 leads to call 106 and one more 103, and any other refusal ends the attempt
// for that file.
TEST_F(FileTransfer, InstallAideAnswers) {
    struct Case {
        const char* what;
        std::string faults;
        // Doubles as the expected outcome: 1 means that the file is queued, logged and present in
        // Install, 0 that it is none of these.
        int exit;
        std::string calls; // the install aide's calls for tool.app
    };
    const std::string apps = Files("apps", {"tool.app"}, ".app");
    const std::string tool = (work / "apps" / "tool.app").string();
    // The first case sets no fault: -512 comes from the missing Install folder. In the second the
    // fault holds for both 103 calls, so the repeat is refused too although 106 answered 0.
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
        // The first case needs the folder to be absent, and the tool.app it queues would make the
        // file check of the later cases fail.
        fs::remove_all(root / "JaneS" / "Install");
        // The comparison below must see the calls of this run alone.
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
    // With the folder in place, good.app is not first answered with -512.
    fs::create_directories(root / "JaneS" / "Install");
    const std::string apps = Files("apps", {"bad.app", "good.app"}, ".app");
    const ProgramResult r = Run({"-username", "Jane", "-applicationpath", apps});
    EXPECT_EQ(r.exitStatus, 1);
    EXPECT_TRUE(Logged("ApplicationFile: good.app"));
    EXPECT_FALSE(Logged("ApplicationFile: bad.app"));
}

TEST_F(FileTransfer, SubFoldersAreNeitherCountedNorEntered) {
    // The folders carry names like data files and match the pattern, so only their being folders
    // can keep them out. The file inside each would show up if the search went down a level.
    WriteFile(dir.path() / "data" / "one.dat" / "inside.dat", "x");
    WriteFile(dir.path() / "data" / "two.dat" / "inside.dat", "x");
    const std::string pattern = (dir.path() / "data").string() + kSep + "*";
    const ProgramResult r = Run({"-username", "Jane", "-datapath", pattern});
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(Log(),
              LogOf({"UserName: Jane", "UserPath: " + Destination(), "DataSource: " + pattern,
                     "DataDestination: " + Destination(), "QELPcopy: Done"}));
    // is_empty throws for a path that does not exist, so this also shows that the destination was
    // created with nothing to put in it.
    EXPECT_TRUE(fs::is_empty(root / "JaneS" / "QELP"));
}

TEST_F(FileTransfer, NothingFoundIsAWarningOnlyWithProgress) {
    const std::string pattern = (dir.path() / "nowhere" / "*.dat").string();
    ProgramResult r =
        Run({"-username", "Jane", "-datapath", pattern, "-progress", "-restarthotsync"});
    // Both runs in this test return 0, so a calling script can tell them apart by the log but not
    // by the status.
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(r.err, "QELPcopy: warning: There were no files found to be copied for user Jane\n");
    EXPECT_EQ(Log(), LogOf({"UserName: Jane", "UserPath: " + Destination(),
                            "DataSource: " + pattern, "DataDestination: " + Destination(),
                            "Error: There were no files found to be copied for user Jane",
                            "QELPcopy aborted"}));
    // This also prepares the last check: the file is absent now, so finding it later proves that
    // the second run restarted.
    EXPECT_FALSE(fs::exists(root / "restarts")) << "no restart after the warning";

    // Without -progress the same empty search is a normal run: no warning, the restart takes place
    // and the log ends with Done.
    r = Run({"-username", "Jane", "-datapath", pattern, "-restarthotsync"});
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(LogLines().back(), "QELPcopy: Done");
    EXPECT_TRUE(fs::exists(root / "restarts"));
}

TEST_F(FileTransfer, DestinationThatCannotBeCreatedCopiesNothing) {
    // The store still lists JohnS for John Smith, so the user is found and the run gets as far as
    // making the folder.
    fs::remove(root / "JohnS");
    const std::string pattern = Files("data", {"a.dat"});
    const ProgramResult r = Run({"-username", "John Smith", "-datapath", pattern});
    EXPECT_EQ(r.exitStatus, 0) << "John's directory does not exist, so QELP cannot be made";
    // The run is not aborted; the missing DataFile line is what shows that a.dat was not copied.
    EXPECT_EQ(Log(), LogOf({"UserName: John Smith", "UserPath: " + Destination("JohnS"),
                            "DataSource: " + pattern, "DataDestination: " + Destination("JohnS"),
                            "QELPcopy: Done"}));
}

TEST_F(FileTransfer, FileCopiedOntoItselfStaysWhole) {
    // The source pattern points into the destination folder, so source and target are one file.
    // Emptying the target before reading the source would lose the content.
    WriteFile(root / "JaneS" / "QELP" / "self.dat", "my own content");
    const std::string pattern = (root / "JaneS" / "QELP").string() + kSep + "*.dat";
    const ProgramResult r = Run({"-username", "Jane", "-datapath", pattern});
    EXPECT_EQ(r.exitStatus, 1);
    EXPECT_EQ(ReadFile(root / "JaneS" / "QELP" / "self.dat"), "my own content");
}

TEST_F(FileTransfer, NamesAreLoggedAsTheyAre) {
    // A percent sign would be altered if a name were used as a format string, and a leading dash
    // could pass for an option. The bytes C3 A9 are one accented letter in UTF-8.
    const std::string pattern = Files(
        "data", {"50% off.dat", "Tom & Jerry.dat", "@home.dat", "-dash.dat", "caf\xC3\xA9.dat"});
    const ProgramResult r = Run({"-username", "Jane", "-datapath", pattern});
    EXPECT_EQ(r.exitStatus, 5) << Log();
    // Logged compares whole lines, so a shortened or altered name fails, while the order of the
    // files stays free.
    for (const char* name :
         {"50% off.dat", "Tom & Jerry.dat", "@home.dat", "-dash.dat", "caf\xC3\xA9.dat"})
        EXPECT_TRUE(Logged(std::string("DataFile: ") + name)) << name;
}

} // namespace
