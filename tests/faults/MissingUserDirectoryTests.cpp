// The user's directory does not exist, so the destination folder cannot be made below it:
// no data file is copied, and with progress shown and nothing else to do that is the
// nothing-found warning. The install aide makes the directory for its own folder and takes
// the applications; the destination folder is never made.
#include "tests/support/FileContent.h"
#include "tests/support/InstallRun.h"

namespace {

namespace fs = std::filesystem;

class MissingUserDirectory : public InstallRun {};

TEST_F(MissingUserDirectory, DataFilesAreLeftOutAndApplicationsGoOn) {
    fs::remove(root / "JohnS");
    const std::string data = Files("data", {"a.dat", "b.dat"});
    const std::string apps = Files("apps", {"tool.app"}, ".app");
    const std::string destination = Destination("JohnS");
    const std::vector<std::string> head = {"UserName: John Smith", "UserPath: " + destination,
                                           "DataSource: " + data,
                                           "DataDestination: " + destination};
    const std::string nothing = "There were no files found to be copied for user John Smith";

    ProgramResult r = Run({"-username", "John Smith", "-datapath", data, "-progress"});
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(r.err, "QELPcopy: warning: " + nothing + "\n");
    std::vector<std::string> lines = head;
    lines.insert(lines.end(), {"Error: " + nothing, "QELPcopy aborted"});
    EXPECT_EQ(Log(), LogOf(lines));
    EXPECT_FALSE(fs::exists(root / "JohnS"));

    r = Run({"-username", "John Smith", "-datapath", data, "-applicationpath", apps, "-progress"});
    EXPECT_EQ(r.exitStatus, 1) << r.err;
    EXPECT_EQ(r.err, "");
    lines = head;
    lines.insert(lines.end(),
                 {"ApplicationSource: " + apps, "ApplicationFile: tool.app", "QELPcopy: Done"});
    EXPECT_EQ(Log(), LogOf(lines));
    EXPECT_EQ(ReadFile(root / "JohnS" / "Install" / "tool.app"), "content of tool.app");
    EXPECT_FALSE(fs::exists(root / "JohnS" / "QELP"));
}

} // namespace
