// The Windows program's real windows under Wine, answered with the keyboard, the mouse and
// the window manager's close box; what they show is read back from the real controls.
#include "tests/support/FileContent.h"
#include "tests/wine/WineRunFixture.h"

#include "tests/wine/Screenshots.h"

#include <chrono>
#include <thread>

namespace {

// How long a window is watched for not doing something.
constexpr auto kSettle = std::chrono::milliseconds(400);

const std::vector<std::string> kRejectedLog = {"LicenseFile: license.txt", "License: Rejected",
                                               "QELPcopy aborted"};

TEST_F(WineRun, AgreementIsAcceptedWithEnterOrAClickAndRefusedWithQuitOrEscape) {
    WriteFile(work / "license.txt", "Terms & @conditions\r\n");
    struct Answer {
        const char* how;
        std::vector<std::string> keys;
        const char* click; // the control clicked instead of keys
        bool bAccepted;
        bool bCloseBoxFirst = false; // the window manager's close box, which the dialog lacks
    };
    const Answer answers[] = {
        {"Enter on the focused I Agree", {"Return"}, nullptr, true},
        {"a click on I Agree", {}, "Button 1005", true},
        {"a click on Quit", {}, "Button 1006", false},
        {"the close box, ignored, then Escape", {"Escape"}, nullptr, false, true},
    };
    for (const Answer& answer : answers) {
        SCOPED_TRACE(answer.how);
        Start({"-licensepath", "license.txt", "-username", "Jane"});
        const std::string block = WaitForDump("modal", "Terms of Agreement");
        const std::string window = WaitForWindow("Terms of Agreement");
        ASSERT_FALSE(block.empty() || window.empty()) << ReadFile(dump);
        EXPECT_NE(ControlLine(block, "Edit 1004").find("\"Terms & @conditions\\r\\n\""),
                  std::string::npos)
            << block;
        EXPECT_EQ(ControlLine(block, "Button 1"), "") << "Finish is hidden:\n" << block;
        EXPECT_NE(ControlLine(block, "Button 1005").find(" focused \"I Agree\""), std::string::npos)
            << block;
        if (answer.bCloseBoxFirst) {
            CloseBox(window);
            std::this_thread::sleep_for(kSettle);
            EXPECT_TRUE(IsVisible("Terms of Agreement")) << "the agreement has no close box";
        }
        if (answer.click != nullptr)
            Click(window, block, answer.click);
        else
            Keys(window, answer.keys);
        const ProgramResult r = Finish();
        EXPECT_EQ(r.exitStatus, 0) << r.err;
        const std::vector<std::string> accepted = {
            "LicenseFile: license.txt", "License: Accepted", "UserName: Jane",
            "UserPath: " + JaneWinDestination(), "QELPcopy: Done"};
        EXPECT_EQ(Log(), LogOf(answer.bAccepted ? accepted : kRejectedLog));
    }
}

TEST_F(WineRun, NotesComeOnlyAfterTheProgressWindowIsGone) {
    WriteFile(work / "data" / "a.dat", "a");
    WriteFile(work / "readme.txt", "Read me\n");
    Start({"-username", "Jane", "-datapath", "data\\*.dat", "-progress", "-readmepath",
           "readme.txt"});
    const std::string block = WaitForDump("modal", "Installation Notes");
    const std::string window = WaitForWindow("Installation Notes");
    ASSERT_FALSE(block.empty() || window.empty()) << ReadFile(dump);
    EXPECT_FALSE(IsVisible("Copying..."));
    EXPECT_EQ(block.find("Copying..."), std::string::npos) << block;
    EXPECT_NE(ReadFile(dump).find("== shown\nwindow \"Copying...\""), std::string::npos)
        << "the progress window was up before:\n"
        << ReadFile(dump);
    EXPECT_NE(ControlLine(block, "Button 1").find(" default focused \"Finish\""), std::string::npos)
        << block;
    EXPECT_NE(ControlLine(block, "Edit 1004").find("\"Read me\\r\\n\""), std::string::npos)
        << block;

    Keys(window, {"Return"});
    const ProgramResult r = Finish();
    EXPECT_EQ(r.exitStatus, 1) << r.err;
    const std::string destination = JaneWinDestination();
    EXPECT_EQ(Log(), LogOf({"UserName: Jane", "UserPath: " + destination, "DataSource: data\\*.dat",
                            "DataDestination: " + destination, "DataFile: a.dat",
                            "ReadmeFile: readme.txt", "QELPcopy: Done"}));
}

class WinePickerRun : public WineRun {
protected:
    void SetUp() override {
        WineRun::SetUp();
        if (IsSkipped())
            return;
        WriteFile(root / "users", "3\tZ\tzoe\n1\tA\tAdam\n2\tB\tbob\n");
        for (const char* folder : {"Z", "A", "B"})
            std::filesystem::create_directories(root / folder);
    }
};

TEST_F(WinePickerRun, ListsTheUsersSortedAndTakesADoubleClickOnARow) {
    Start({});
    const std::string block = WaitForDump("modal", "HotSync User List");
    const std::string window = WaitForWindow("HotSync User List");
    ASSERT_FALSE(block.empty() || window.empty()) << ReadFile(dump);
    std::size_t at = 0;
    for (const char* row : {"Adam", "bob", "zoe"}) {
        at = block.find(std::string("\"") + row + "\"", at);
        EXPECT_NE(at, std::string::npos) << row << " in order in:\n" << block;
    }
    EXPECT_NE(ControlLine(block, "Button 1").find(" default focused \"OK\""), std::string::npos)
        << block;

    const ControlBox bob = RowPlace(block, "bob");
    ASSERT_GT(bob.h, 0) << block;
    ClickAt(window, bob.x + bob.w / 2, bob.y + bob.h / 2, 2);
    const ProgramResult r = Finish();
    EXPECT_EQ(r.exitStatus, 0) << r.err;
    EXPECT_EQ(Log(), LogOf({"UserName: bob", "UserPath: " + WinPath(root / "B" / "QELP") + "\\",
                            "QELPcopy: Done"}));
}

TEST_F(WinePickerRun, CancelOrTheCloseBoxEndsWithTheNoUserBoxDismissedWithEnter) {
    const std::string message = "Nothing was installed because a user name was not supplied";
    for (const bool bCloseBox : {false, true}) {
        SCOPED_TRACE(bCloseBox ? "the close box" : "Cancel");
        Start({});
        const std::string block = WaitForDump("modal", "HotSync User List");
        const std::string window = WaitForWindow("HotSync User List");
        ASSERT_FALSE(block.empty() || window.empty()) << ReadFile(dump);
        if (bCloseBox)
            CloseBox(window);
        else
            Click(window, block, "Button 2");

        const std::string box = WaitForDump("message", "QELPcopy");
        const std::string boxWindow = WaitForWindow("QELPcopy");
        ASSERT_FALSE(box.empty() || boxWindow.empty()) << ReadFile(dump);
        EXPECT_EQ(box.rfind("== message\nbox error \"QELPcopy\"\n", 0), 0u) << box;
        EXPECT_NE(box.find("  text \"" + message + "\"\n"), std::string::npos) << box;
        EXPECT_FALSE(IsVisible("HotSync User List")) << "the picker is gone";
        Keys(boxWindow, {"Return"});
        const ProgramResult r = Finish();
        EXPECT_EQ(r.exitStatus, 255) << r.err;
        EXPECT_EQ(Log(), LogOf({"Error: " + message, "QELPcopy aborted"}));
    }
}

// The install aide's answer for the one application file is held while the window is read
// back: the texts are those of the file being handed over, with "&" and "@" as they stand
// in the controls (the static controls draw "&" as a mnemonic prefix).
TEST_F(WineRun, ProgressWindowShowsTheStepWhileTheInstallAideHoldsTheRun) {
    WriteFile(root / "users", "7\tT&&J@1\tTom & Jerry@Home\n");
    std::filesystem::create_directories(root / "T&&J@1");
    WriteFile(work / "apps" / "x&&y@z.app", "app");
    WriteFile(root / "hold", "INSTAIDE.dll 103\n");
    Start({"-username", "Tom & Jerry@Home", "-progress", "-applicationpath", "apps\\*.app"});
    const std::string file = WinPath(work / "apps" / "x&&y@z.app");
    const std::string held = WaitForDump("step", DumpText(file));
    ASSERT_FALSE(held.empty()) << ReadFile(dump);
    EXPECT_TRUE(IsVisible("Copying..."));
    struct Expected {
        const char* control;
        std::string shows;
    };
    const Expected expected[] = {
        {"Static 1003", " \"" + DumpText(file) + "\""},
        {"Static 1002", " \"Installing user Tom & Jerry@Home applications\""},
        {"Static 1007", " greyed \"Installed by QELPcopy\""},
        {"Progress 1001", " \"0 in 0..0\""},
    };
    for (const Expected& e : expected)
        EXPECT_NE(ControlLine(held, e.control).find(e.shows), std::string::npos)
            << e.control << " in:\n"
            << held;
    EXPECT_EQ(Calls().find("INSTAIDE.dll 103"), std::string::npos) << "the call is still held";

    std::filesystem::remove(root / "hold");
    const ProgramResult r = Finish();
    EXPECT_EQ(r.exitStatus, 1) << r.err;
    EXPECT_EQ(Log(), LogOf({"UserName: Tom & Jerry@Home",
                            "UserPath: " + WinPath(root / "T&&J@1" / "QELP") + "\\",
                            "ApplicationSource: apps\\*.app", "ApplicationFile: x&&y@z.app",
                            "QELPcopy: Done"}));
}

// The manifest the loader reads: the controls' visual style, dialog units scaled with the
// screen and the starter's own rights.
TEST(WindowsProgram, CarriesItsManifest) {
    const std::string program = ReadFile(QELP_WINDOWS_BIN "/QELPcopy.exe");
    if (program.empty())
        GTEST_SKIP() << QELP_WINDOWS_BIN "/QELPcopy.exe is not built";
    for (const char* part :
         {"name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\"",
          "<requestedExecutionLevel level=\"asInvoker\" uiAccess=\"false\"/>", ">true</dpiAware>"})
        EXPECT_NE(program.find(part), std::string::npos) << part;
}

class WineScreenshots : public ScreenshotsOf<WineRun> {};

TEST_F(WineScreenshots, OfEveryWindow) {
    TakeEveryWindow();
}

} // namespace
