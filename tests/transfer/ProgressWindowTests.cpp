// What the install run and the file loops write into the progress window, in order.
#include "tests/support/FileContent.h"
#include "tests/transfer/InstallRunInProcess.h"
#include "ui/res/resource.h"

#include <fstream>

namespace {

using Writes = std::vector<std::string>;

const std::string kBranding = "1007 text: Installed by QELPcopy";

// The upper end is one less than the number of matches, cut to 16 bits. Two files give 0..1, one
// gives 0..0, and no match gives -1, which becomes 65535.
std::string Range(int matches) {
    return "1001 PBM_SETRANGE 0.." + std::to_string((matches - 1) & 0xFFFF) + " w0";
}
// The position is the number of files finished before the current one, so it starts at 0 and the
// last of N files is shown at N - 1, the end of the range.
std::string Pos(int done) {
    return "1001 PBM_SETPOS " + std::to_string(done) + " l0";
}
std::string File(const std::string& path) {
    return "1003 text: " + path;
}

class ProgressWindow : public InstallRunInProcess {};

TEST_F(ProgressWindow, DataOnly) {
    const std::string pattern = Files("data", {"a.dat", "b.dat"}, ".dat");
    const auto paths = Matches(pattern);
    EXPECT_EQ(Run({"-username", "Jane", "-datapath", pattern, "-progress"}), 2);
    // For each file the position is sent first and the path second, both before the next file
    // begins.
    EXPECT_EQ(ProgressWrites(), (Writes{kBranding, Range(2), "1002 text: To " + Destination(),
                                        Pos(0), File(paths[0]), Pos(1), File(paths[1])}));
}

// The user name is one argument and must keep its blank. For applications the window names the
// user, where for data it names the destination folder.
TEST_F(ProgressWindow, ApplicationsOnlyForAUserWithBlanks) {
    const std::string pattern = Files("apps", {"tool.app"}, ".app");
    EXPECT_EQ(Run({"-username", "John Smith", "-applicationpath", pattern, "-progress"}), 1);
    EXPECT_EQ(ProgressWrites(),
              (Writes{kBranding, Range(1), "1002 text: Installing user John Smith applications",
                      Pos(0), File(Matches(pattern)[0])}));
}

// Each of the two loops sets its own range and starts again at 0, while the branding is written
// once. The exit status adds both loops up: 1 + 2. The restart replaces the upper text and clears
// the file path, but leaves the bar alone.
TEST_F(ProgressWindow, DataThenApplicationsThenRestart) {
    const std::string data = Files("data", {"a.dat"}, ".dat");
    const std::string apps = Files("apps", {"x.app", "y.app"}, ".app");
    const auto appPaths = Matches(apps);
    EXPECT_EQ(Run({"-username", "Jane", "-datapath", data, "-applicationpath", apps, "-progress",
                   "-restarthotsync"}),
              3);
    EXPECT_EQ(
        ProgressWrites(),
        (Writes{kBranding, Range(1), "1002 text: To " + Destination(), Pos(0),
                File(Matches(data)[0]), Range(2), "1002 text: Installing user Jane applications",
                Pos(0), File(appPaths[0]), Pos(1), File(appPaths[1]),
                "1002 text: Restarting HotSync Manager...", "1003 text: "}));
}

TEST_F(ProgressWindow, NoMatchSetsTheFullRangeAndNoPosition) {
    const std::string pattern = (work / "none" / "*.dat").string();
    EXPECT_EQ(Run({"-username", "Jane", "-datapath", pattern, "-progress", "-restarthotsync"}), 0);
    // The list ends at the destination: no position, no path, and no restart text even though a
    // restart was asked for.
    EXPECT_EQ(ProgressWrites(), (Writes{kBranding, "1001 PBM_SETRANGE 0..65535 w0",
                                        "1002 text: To " + Destination()}));
    ASSERT_EQ(ui->boxes.size(), 1u);
    EXPECT_EQ(ui->boxes[0].text, "There were no files found to be copied for user Jane");
    EXPECT_EQ(ui->boxes[0].type, MB_ICONWARNING);
    // No Destroyed event may be recorded for the progress window. The fixture's TearDown deletes
    // the window afterwards.
    for (const auto& e : ui->events)
        EXPECT_FALSE(e.nDialogID == IDD_PROGRESS && e.kind == CScriptedBackend::Event::Destroyed)
            << "the window stays up behind the warning";
    // The destination is logged before the search comes up empty, and the run then closes with
    // "aborted" in place of "Done".
    EXPECT_EQ(Log(), "UserName: Jane\r\nUserPath: " + Destination() + "\r\nDataSource: " + pattern +
                         "\r\nDataDestination: " + Destination() +
                         "\r\nError: There were no files found to be copied for user "
                         "Jane\r\nQELPcopy aborted");
}

TEST_F(ProgressWindow, AFailedFileDoesNotAdvanceTheBar) {
    const std::string pattern = Files("data", {"a.dat", "b.dat", "c.dat"}, ".dat");
    const auto paths = Matches(pattern);
    // A folder where the second file should go makes its copy fail.
    const std::string second = std::filesystem::path(paths[1]).filename().string();
    // The target folder is built by hand, and the blocked name is taken from the search result, so
    // it is the second file in whatever order the folder gives.
    std::filesystem::create_directories(root / "JaneS" / "QELP" / second);
    EXPECT_EQ(Run({"-username", "Jane", "-datapath", pattern, "-progress"}), 2);
    // The failed file is still shown, but the count stays at 1, so Pos(1) is sent twice. The exit
    // status is 2 for the same reason.
    EXPECT_EQ(ProgressWrites(),
              (Writes{kBranding, Range(3), "1002 text: To " + Destination(), Pos(0), File(paths[0]),
                      Pos(1), File(paths[1]), Pos(1), File(paths[2])}));
    EXPECT_EQ(Log().find("DataFile: " + second), std::string::npos) << Log();
}

// With the workers copying ahead, a source that cannot be read in the middle of the list
// (a link to nothing) is a failed file like any other: not counted, not logged, its old
// target kept, and the files around it shown, placed and logged in their order.
TEST_F(ProgressWindow, AFailingCopyAmongManyLeavesItsOldTargetAndTheOthersGoOn) {
    constexpr int kFiles = 40;
    constexpr int kFailing = 9;
    std::vector<std::string> names;
    for (int i = 0; i < kFiles; ++i)
        names.push_back("f" + std::to_string(100 + i) + ".dat");
    const std::string failing = names[kFailing];
    // The failing name leaves the list so that no real file is written for it. The link made below
    // takes its place, and the search must still find 40 entries.
    names.erase(names.begin() + kFailing);
    const std::string pattern = Files("data", names, ".dat");
    std::filesystem::create_symlink(work / "gone.dat", work / "data" / failing);
    const std::filesystem::path folder = root / "JaneS" / "QELP";
    std::filesystem::create_directories(folder);
    // An older copy is already at the target. Finding "old" there after the run shows that the
    // failed copy neither emptied nor removed it.
    WriteFile(folder / failing, "old");
    const auto paths = Matches(pattern);
    ASSERT_EQ(paths.size(), static_cast<std::size_t>(kFiles));
    EXPECT_EQ(Run({"-username", "Jane", "-datapath", pattern, "-progress"}), kFiles - 1);

    Writes want{kBranding, Range(kFiles), "1002 text: To " + Destination()};
    std::string log = "UserName: Jane\r\nUserPath: " + Destination() +
                      "\r\nDataSource: " + pattern + "\r\nDataDestination: " + Destination() +
                      "\r\n";
    for (int i = 0, nDone = 0; i < kFiles; ++i) {
        const std::string& path = paths[static_cast<std::size_t>(i)];
        want.push_back(Pos(nDone));
        want.push_back(File(path));
        if (i == kFailing)
            continue;
        // Only a finished file moves the count. The file after the failing one therefore gets the
        // same position again, and the last of the 40 is shown at 38.
        ++nDone;
        log += "DataFile: " + std::filesystem::path(path).filename().string() + "\r\n";
    }
    EXPECT_EQ(ProgressWrites(), want);
    EXPECT_EQ(Log(), log + "QELPcopy: Done");
    EXPECT_EQ(ReadFile(folder / failing), "old");
    // The failing name is no longer in this list, so the loop covers just the 39 files that must
    // have arrived.
    for (const std::string& name : names)
        EXPECT_EQ(ReadFile(folder / name), "content of " + name) << name;
}

// The bar takes its range in 16 bits: 70,000 matches give 0..(70000 - 1) & 0xFFFF, that is
// 0..4463. The positions are sent as they are, and the count and the log are untouched.
TEST_F(ProgressWindow, SeventyThousandFilesWrapTheRangeAndNothingElse) {
    constexpr int kFiles = 70000;
    std::filesystem::create_directories(work / "many");
    // Each stream is a temporary that closes at the end of its statement, so the 70,000 files are
    // never open together.
    for (int i = 0; i < kFiles; ++i)
        std::ofstream(work / "many" / ("f" + std::to_string(i) + ".dat")) << i;
    const std::string pattern = (work / "many").string() + "/*.dat";
    const auto paths = Matches(pattern);
    ASSERT_EQ(paths.size(), static_cast<std::size_t>(kFiles));
    // The status is not the low byte of the count, which would be 112. It is 254, which stays
    // apart from the 255 of a run that ends with -1.
    EXPECT_EQ(Run({"-username", "Jane", "-datapath", pattern, "-progress"}), 254);

    Writes want{kBranding, "1001 PBM_SETRANGE 0..4463 w0", "1002 text: To " + Destination()};
    std::string log = "UserName: Jane\r\nUserPath: " + Destination() +
                      "\r\nDataSource: " + pattern + "\r\nDataDestination: " + Destination() +
                      "\r\n";
    for (int i = 0; i < kFiles; ++i) {
        // Positions go on to 69999, far past the upper end of 4463.
        want.push_back(Pos(i));
        want.push_back(File(paths[static_cast<std::size_t>(i)]));
        log += "DataFile: " +
               std::filesystem::path(paths[static_cast<std::size_t>(i)]).filename().string() +
               "\r\n";
    }
    // A plain comparison is used because EXPECT_EQ would try to print and compare 140,003 lines on
    // a failure.
    EXPECT_TRUE(ProgressWrites() == want) << "the progress window's writes differ";
    EXPECT_TRUE(Log() == log + "QELPcopy: Done") << "the log differs";
    EXPECT_TRUE(ui->boxes.empty());
    const auto copied = std::distance(std::filesystem::directory_iterator(root / "JaneS" / "QELP"),
                                      std::filesystem::directory_iterator());
    EXPECT_EQ(copied, kFiles);
}

// The restart is asked for as well, since it writes into the progress window when there is one.
// Without the option it must not bring up a window of its own.
TEST_F(ProgressWindow, WithoutTheOptionNoWindowIsEverShown) {
    const std::string pattern = Files("data", {"a.dat"}, ".dat");
    EXPECT_EQ(Run({"-username", "Jane", "-datapath", pattern, "-restarthotsync"}), 1);
    EXPECT_TRUE(ui->events.empty());
}

TEST_F(ProgressWindow, ComesAfterThePickerAndGoesBeforeTheNotes) {
    WriteFile(work / "notes.txt", "Done.\n");
    const std::string pattern = Files("data", {"a.dat"}, ".dat");
    // No user name is given, so the picker opens and the first script chooses its first row. The
    // second script closes the notes. The progress window needs no script, as it waits for no
    // answer.
    ui->Queue([](CScriptedDialog& d) { d.DoubleClickRow(IDC_USERLIST, 0); });
    ui->Queue([](CScriptedDialog& d) { d.Click(IDOK); });
    EXPECT_EQ(Run({"-datapath", pattern, "-progress", "-readmepath", "notes.txt"}), 1);
    std::vector<std::string> order;
    for (const auto& e : ui->events) {
        // An event whose control is the dialog itself concerns the whole window. Keeping only
        // these leaves the openings and closings, and each window must be closed before the next
        // one opens.
        if (e.nControlID != e.nDialogID)
            continue;
        if (e.kind == CScriptedBackend::Event::Created)
            order.push_back("open " + std::to_string(e.nDialogID));
        if (e.kind == CScriptedBackend::Event::Destroyed)
            order.push_back("close " + std::to_string(e.nDialogID));
    }
    EXPECT_EQ(order,
              (Writes{"open 129", "close 129", "open 130", "close 130", "open 131", "close 131"}));
}

} // namespace
