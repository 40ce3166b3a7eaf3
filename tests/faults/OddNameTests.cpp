// Names with blanks, "%", "&", "@", quotes, a leading hyphen and bytes above 0x7F in every
// place a name goes: the user, the sub-folder, the folders of both patterns, and the paths
// of the agreement and the notes. Each reaches the libraries, the file system, the messages
// and the log exactly as given.
#include "tests/support/FileContent.h"
#include "tests/support/InstallRun.h"

namespace {

namespace fs = std::filesystem;

const std::string kNames[] = {
    "with  blanks ",       "50% %s %n", "Tom & Jerry",          "@home",
    "\"double\" 'single'", "-leading",  "caf\xC3\xA9 \xE9\xFF",
};

// The argument that gives this value: one that begins with "-" loses that first character.
std::string Arg(const std::string& value) {
    return value.starts_with('-') ? "-" + value : value;
}

class OddName : public InstallRun {};

TEST_F(OddName, EveryNameGoesEverywhereAsGiven) {
    for (const std::string& name : kNames) {
        const std::string what = testing::PrintToString(name);
        const fs::path folder = dir.path() / name;
        WriteFile(folder / "a.dat", "data");
        WriteFile(folder / "tool.app", "application");
        WriteFile(work / name / "readme.txt", "Notes of " + name + "\n");
        WriteFile(work / name / "license.txt", "Terms\n");
        fs::remove_all(root / "U");
        fs::create_directories(root / "U");
        Users("1\tU\t" + name + "\n");
        const std::string destination = (root / "U" / name).string() + "/";
        const std::string data = folder.string() + "/*.dat";
        const std::string apps = folder.string() + "/*.app";

        ProgramResult r = Run({"-username", Arg(name), "-hotsyncdir", Arg(name), "-datapath", data,
                               "-applicationpath", apps, "-readmepath", Arg(name + "/readme.txt")});
        EXPECT_EQ(r.exitStatus, 2) << what << r.err;
        EXPECT_EQ(r.out, "Notes of " + name + "\n") << what;
        EXPECT_EQ(Log(),
                  LogOf({"UserName: " + name, "UserPath: " + destination, "DataSource: " + data,
                         "DataDestination: " + destination, "DataFile: a.dat",
                         "ApplicationSource: " + apps, "ApplicationFile: tool.app",
                         "ReadmeFile: " + name + "/readme.txt", "QELPcopy: Done"}))
            << what;
        EXPECT_EQ(ReadFile(destination + "a.dat"), "data") << what;
        EXPECT_EQ(ReadFile(root / "U" / "Install" / "tool.app"), "application") << what;

        r = Run({"-licensepath", Arg(name + "/license.txt"), "-username", Arg(name)});
        EXPECT_EQ(r.exitStatus, 0) << what;
        EXPECT_EQ(r.err, "QELPcopy: Terms of Agreement: needs a window or a terminal to be "
                         "answered\n")
            << what;
        EXPECT_EQ(Log(), LogOf({"LicenseFile: " + name + "/license.txt", "License: Rejected",
                                "QELPcopy aborted"}))
            << what;

        r = Run({"-licensepath", Arg(name + "/gone.txt"), "-username", Arg(name)});
        EXPECT_EQ(r.err,
                  "QELPcopy: warning: Could not open the license file " + name + "/gone.txt\n")
            << what;

        r = Run({"-username", Arg(name), "-datapath", folder.string() + "/*.none", "-progress"});
        const std::string nothing = "There were no files found to be copied for user " + name;
        EXPECT_EQ(r.exitStatus, 0) << what;
        EXPECT_EQ(r.err, "QELPcopy: warning: " + nothing + "\n") << what;
        EXPECT_EQ(LogLines().end()[-2], "Error: " + nothing) << what;
    }
}

} // namespace
