// The Windows program's real windows under Wine, answered with the keyboard, the mouse and
// the window manager's close box; what they show is read back from the real controls.
#include "tests/support/FileContent.h"
#include "tests/wine/WineRunFixture.h"

#include "tests/windowed/WindowScenarios.h"
#include "tests/wine/Screenshots.h"

namespace {

INSTANTIATE_TYPED_TEST_SUITE_P(Wine, WindowScenarios, WineRun);
INSTANTIATE_TYPED_TEST_SUITE_P(Wine, WindowPickerScenarios, WineRun);

// The dialog manager closes a modal dialog with IDCANCEL on Alt+F4, which a dialog without
// a system menu takes as well, and on a close box that the window manager adds.
TEST_F(WineRun, AgreementIsRefusedByAltF4AndTheCloseBox) {
    WriteFile(work / "license.txt", "Terms\r\n");
    for (const bool bCloseBox : {false, true}) {
        SCOPED_TRACE(bCloseBox ? "the close box" : "Alt+F4");
        Start({"-licensepath", "license.txt", "-username", "Jane"});
        const std::string block = WaitForDump("modal", "Terms of Agreement");
        const std::string window = WaitForWindow("Terms of Agreement");
        ASSERT_FALSE(block.empty() || window.empty()) << ReadFile(dump);
        if (bCloseBox)
            CloseBox(window);
        else
            Keys(window, {"alt+F4"});
        const ProgramResult r = Finish();
        EXPECT_EQ(r.exitStatus, 0) << r.err;
        EXPECT_EQ(Log(),
                  LogOf({"LicenseFile: license.txt", "License: Rejected", "QELPcopy aborted"}));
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

// The test aid is the tests' own build: the shipped program reads no variable of theirs.
TEST(WindowsProgram, ReadsNoVariableOfTheTests) {
    const std::string program = ReadFile(QELP_WINDOWS_BIN "/QELPcopy.exe");
    if (program.empty())
        GTEST_SKIP() << QELP_WINDOWS_BIN "/QELPcopy.exe is not built";
    EXPECT_EQ(program.find("QELP_"), std::string::npos);
}

class WineScreenshots : public ScreenshotsOf<WineRun> {};

TEST_F(WineScreenshots, OfEveryWindow) {
    TakeEveryWindow();
}

} // namespace
