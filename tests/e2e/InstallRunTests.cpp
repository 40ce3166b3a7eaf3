// Every way the install run can end, through the real program: exit code, message boxes
// (on standard error without a display or terminal) and the log's exact bytes.
#include "tests/support/FileContent.h"
#include "tests/support/InstallRun.h"

namespace {

TEST_F(InstallRun, NoArgumentsAbortsForWantOfAUser) {
    const ProgramResult r = Run({});
    // Failure is -1, which reaches the caller as 255 where a status is one byte.
    EXPECT_EQ(r.exitStatus, ExitStatusOf(-1));
    EXPECT_EQ(Log(), LogOf({"Error: Nothing was installed because a user name was not supplied",
                            "QELPcopy aborted"}));
    // The text is searched for and not compared whole, because standard error also holds what the
    // picker wrote.
    EXPECT_NE(r.err.find("QELPcopy: error: Nothing was installed because a user name was not "
                         "supplied\n"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("HotSync User List"), std::string::npos)
        << "the picker says why it was not answered: " << r.err;
}

// The agreement is settled before anything else: Jane is named on the command line, yet the log
// has no UserName line.
TEST_F(InstallRun, AgreementWithoutAPersonIsRefused) {
    WriteFile(work / "license.txt", "Terms\n");
    const ProgramResult r = Run({"-licensepath", "license.txt", "-username", "Jane"});
    // A refusal returns 0, unlike the missing user name above, which returns -1. The log tells it
    // from a run that had nothing to copy.
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(Log(), LogOf({"LicenseFile: license.txt", "License: Rejected", "QELPcopy aborted"}));
    EXPECT_NE(r.err.find("Terms of Agreement"), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(root / "JaneS" / "QELP")) << "nothing is created";
    EXPECT_EQ(Calls(), "") << "no library is asked anything";
}

TEST_F(InstallRun, MissingAgreementFileWarnsAndIsARefusal) {
    const ProgramResult r = Run({"-licensepath", "gone.txt", "-username", "Jane"});
    EXPECT_EQ(r.exitStatus, 0);
    // An exact match, so the agreement itself is not put to anyone when its file cannot be opened.
    EXPECT_EQ(r.err, "QELPcopy: warning: Could not open the license file gone.txt\n");
    // The log has the same lines as for a refused agreement; the warning appears on standard error
    // only.
    EXPECT_EQ(Log(), LogOf({"LicenseFile: gone.txt", "License: Rejected", "QELPcopy aborted"}));
}

// Each case makes one of the three user calls fail, in the order 145, 105, 104. The run must stop
// there with -1 and put the answered code into its message.
TEST_F(InstallRun, LibraryFailuresAbortWithTheirMessage) {
    struct Case {
        // A fault line gives the library, the call number and the answer to return.
        const char* faults;
        std::vector<std::string> args;
        std::string message;
    };
    // The first case needs no fault, since Nobody is not in the store and gets -1. An answer of 0
    // is a failure for call 105, although 0 is success for call 145. The lowest 32-bit value
    // checks that the sign and all digits are printed.
    const Case cases[] = {
        {"",
         {"-username", "Nobody"},
         "Could not get the HotSync user ID for user Nobody, error code -1"},
        {"UserData.dll 145 -7\n",
         {"-username", "Jane"},
         "Could not get the HotSync user ID for user Jane, error code -7"},
        {"UserData.dll 105 0\n",
         {"-username", "Jane"},
         "Could not get the HotSync root directory for user Jane, error code 0"},
        {"UserData.dll 105 -2147483648\n",
         {"-username", "John Smith"},
         "Could not get the HotSync root directory for user John Smith, error code "
         "-2147483648"},
        {"UserData.dll 104 -3\n",
         {"-username", "Jane"},
         "Could not get the HotSync user directory for user Jane, error code -3"},
    };
    for (const Case& c : cases) {
        // Written anew for each case, so that the fault of one case does not carry over into the
        // next.
        Faults(c.faults);
        const ProgramResult r = Run(c.args);
        EXPECT_EQ(r.exitStatus, ExitStatusOf(-1)) << c.message;
        EXPECT_EQ(r.err, "QELPcopy: error: " + c.message + "\n");
        // Every case starts its arguments with -username, so args[1] is the user's name. No
        // UserPath line follows, because the path is not known yet.
        EXPECT_EQ(Log(),
                  LogOf({"UserName: " + c.args[1], "Error: " + c.message, "QELPcopy aborted"}));
    }
}

// In each recorded line the number after the call is the answer, followed by the call's arguments.
TEST_F(InstallRun, LibrariesAreAskedInOrderAndOnlyWhileTheyAnswer) {
    Run({"-username", "Jane"});
    EXPECT_EQ(Calls(), "UserData.dll 145 0\tJane\n"
                       "UserData.dll 105 1\t512\n"
                       "UserData.dll 104 1\t1\t512\n");
    // Failing the middle call shows both sides: 145 was asked before it, and 104 is not asked
    // after it.
    Faults("UserData.dll 105 -1\n");
    // Without this the record of the first run could stand in front of the second run's calls.
    std::filesystem::remove(root / "calls");
    Run({"-username", "Jane"});
    EXPECT_EQ(Calls(), "UserData.dll 145 0\tJane\n"
                       "UserData.dll 105 -1\t512\n");
}

TEST_F(InstallRun, CompletedRunRestartsAndShowsTheNotes) {
    // The two line ends differ on purpose: the notes are shown with plain line feeds, so the
    // carriage return after "Thank you" must be gone.
    WriteFile(work / "notes.txt", "Thank you\r\nfor installing\n");
    const ProgramResult r =
        Run({"-username", "Jane", "-restarthotsync", "-readmepath", "notes.txt"});
    // The status counts files, and none were given.
    EXPECT_EQ(r.exitStatus, 0) << r.err;
    EXPECT_EQ(r.out, "Thank you\nfor installing\n") << "the notes go to standard output";
    // The restart comes before the notes, and Done is written after both.
    EXPECT_EQ(Log(),
              LogOf({"UserName: Jane", "UserPath: " + Destination(), "HotSyncManager: Restarted",
                     "ReadmeFile: notes.txt", "QELPcopy: Done"}));
    // The destination folder is made even when no data path is given.
    EXPECT_TRUE(std::filesystem::is_directory(root / "JaneS" / "QELP"));
    EXPECT_EQ(ReadFile(root / "restarts"), "2 0\n");
}

TEST_F(InstallRun, FailedRestartIsAWarningOnly) {
    Faults("HSAPI.dll 109 3\n");
    WriteFile(dir.path() / "data" / "a.dat", "a");
    const ProgramResult r = Run({"-username", "Jane", "-restarthotsync", "-datapath",
                                 (dir.path() / "data" / "*.dat").string()});
    // The 1 is a.dat; the failed restart neither lowers the count nor turns it into a failure.
    EXPECT_EQ(r.exitStatus, 1);
    EXPECT_EQ(r.err, "QELPcopy: warning: Could not restart the HotSync Manager, error code 3\n");
    // The message is logged without the "Error: " that an aborted run puts before it. Searching
    // with the line ends included proves that it stands alone between the last file and Done.
    EXPECT_NE(Log().find("DataFile: a.dat\r\nCould not restart the HotSync Manager, error code "
                         "3\r\nQELPcopy: Done"),
              std::string::npos)
        << Log();
}

// Unlike a missing agreement file, missing notes do not stop the run: the files are dealt with by
// then and the log still ends with Done.
TEST_F(InstallRun, MissingNotesFileWarnsAndTheRunCompletes) {
    const ProgramResult r = Run({"-username", "Jane", "-readmepath", "gone.txt"});
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(r.err,
              "QELPcopy: warning: Could not open the installation instructions file gone.txt\n");
    // The ReadmeFile line names the file as given, even though it could not be opened.
    EXPECT_EQ(Log(), LogOf({"UserName: Jane", "UserPath: " + Destination(), "ReadmeFile: gone.txt",
                            "QELPcopy: Done"}));
}

// The path is root, user directory and sub-folder. A separator is added after the first two only
// where it is missing, but after the sub-folder in every case.
TEST_F(InstallRun, DestinationFolderIsBuiltFromRootUserDirectoryAndSubFolder) {
    struct Case {
        const char* what;
        std::string rootSuffix; // added to the root setting
        std::string userDir;
        std::vector<std::string> extra;
        std::string tail; // the destination after the root, without it
    };
    // For example, a root that already ends in a separator still gives /JaneS/QELP/ after it,
    // while a sub-folder of "Data/" becomes /JaneS/Data// with its own separator and the added
    // one.
    const Case cases[] = {
        {"default sub-folder", "", "JaneS", {}, Native("/JaneS/QELP/")},
        {"root with a separator", kSep, "JaneS", {}, Native("/JaneS/QELP/")},
        {"user directory with a separator", "", Native("JaneS/"), {}, Native("/JaneS/QELP/")},
        {"hotsyncdir", "", "JaneS", {"-hotsyncdir", "Data"}, Native("/JaneS/Data/")},
        {"hotsyncdir with a separator gets one more",
         "",
         "JaneS",
         {"-hotsyncdir", Native("Data/")},
         Native("/JaneS/Data//")},
        {"empty hotsyncdir is the default",
         "",
         "JaneS",
         {"-hotsyncdir", ""},
         Native("/JaneS/QELP/")},
    };
    for (const Case& c : cases) {
        // The store is rewritten for each case, because the user directory comes from there and
        // not from the command line.
        Users("1\t" + c.userDir + "\tJane\n");
        rootSetting = root.string() + c.rootSuffix;
        std::vector<std::string> args = {"-username", "Jane"};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        const ProgramResult r = Run(args);
        EXPECT_EQ(r.exitStatus, 0) << c.what << r.err;
        // The expected path is built from the root without its suffix, so a doubled separator
        // after the root would show up here.
        EXPECT_EQ(Log(), LogOf({"UserName: Jane", "UserPath: " + root.string() + c.tail,
                                "QELPcopy: Done"}))
            << c.what;
        // The file system takes a doubled separator as one, so this check cannot tell Data/ from
        // Data//; the log comparison above does.
        EXPECT_TRUE(std::filesystem::is_directory(root.string() + c.tail)) << c.what;
    }
}

TEST_F(InstallRun, ExistingDestinationFolderIsNoError) {
    // The folder exists before the run and holds a file, so making it again must count as success
    // and leave its content alone.
    WriteFile(root / "JaneS" / "QELP" / "old.dat", "kept");
    const ProgramResult r = Run({"-username", "Jane"});
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(ReadFile(root / "JaneS" / "QELP" / "old.dat"), "kept");
}

TEST_F(InstallRun, LogIsWrittenInTheCurrentFolderAndReplacedByTheNextRun) {
    const std::filesystem::path other = dir.path() / "other";
    std::filesystem::create_directories(other);
    Run({"-username", "Jane"});
    const std::string first = Log();
    // Another user makes the two logs differ, so a log written to the wrong folder would be
    // noticed.
    Run({"-username", "Nobody"}, other.string());
    EXPECT_EQ(Log(), first) << "a run elsewhere leaves this log alone";
    EXPECT_NE(ReadFile(other / "QELPcopy.log").find("Nobody"), std::string::npos);

    WriteFile(work / "license.txt", "Terms\n");
    Run({"-licensepath", "license.txt"});
    // The earlier log in this folder had Jane's lines; an exact match shows that they were
    // replaced and not added to.
    EXPECT_EQ(Log(), LogOf({"LicenseFile: license.txt", "License: Rejected", "QELPcopy aborted"}));
}

TEST_F(InstallRun, UsageIsShownAndNothingElseIsDone) {
    // The request stands between ordinary options, so it has to win over those before it as well
    // as those after it.
    for (const char* ask : {"-help", "--help", "-h", "/?"}) {
        SCOPED_TRACE(ask);
        // A marker in place of a log: if it is unchanged after the run, the program did not write
        // its log there.
        WriteFile(work / "QELPcopy.log", "the last run's log");
        const ProgramResult r = Run({"-username", "Jane", ask, "-datapath", "*.dat"});
        EXPECT_EQ(r.exitStatus, 0) << r.err;
        // Searching backwards from position 0 can match only at the very start, so this tests that
        // the output begins with the usage line.
        EXPECT_EQ(r.out.rfind("usage: QELPcopy [-licensepath FILE] [-username NAME]", 0), 0u)
            << r.out;
        EXPECT_NE(r.out.find("-restarthotsync "), std::string::npos) << r.out;
        // The failure is given as the caller receives it: 255 where a status is a byte.
        EXPECT_NE(
            r.out.find("nothing was installed, or " + std::to_string(ExitStatusOf(-1)) + " on"),
            std::string::npos)
            << r.out;
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(ReadFile(work / "QELPcopy.log"), "the last run's log");
        EXPECT_EQ(Calls(), "") << "no library is asked anything";
    }
}

TEST_F(InstallRun, ValuesAreLoggedAsGiven) {
    // The name has to be the same text here and in the argument below, or the user would not be
    // found. Tabs separate the fields, so spaces and quotes can be part of the name.
    Users("1\tJaneS\t50% & @ \"Jane\" -x \xC3\xA9\n");
    const std::string name = "50% & @ \"Jane\" -x \xC3\xA9";
    // The %s must come out unchanged; used as a format string it would be replaced by something
    // else. The folder is then JaneS/My Data %s/ in the log.
    const ProgramResult r = Run({"-username", name, "-hotsyncdir", "My Data %s"});
    EXPECT_EQ(r.exitStatus, 0) << r.err;
    EXPECT_EQ(Log(), LogOf({"UserName: " + name,
                            "UserPath: " + (root / "JaneS").string() + Native("/My Data %s/"),
                            "QELPcopy: Done"}));
}

} // namespace
