// The install run's windows on a display, answered with the keyboard, the mouse and the
// window manager's close box; what they show is read back from the backend's test dump.
#include "tests/fltk/WindowedRunFixture.h"
#include "tests/support/FileContent.h"
#include "tests/windowed/WindowScenarios.h"

namespace {

INSTANTIATE_TYPED_TEST_SUITE_P(Fltk, WindowScenarios, WindowedRun);
INSTANTIATE_TYPED_TEST_SUITE_P(Fltk, WindowPickerScenarios, WindowedRun);

std::vector<std::string> AcceptedLog(const std::string& destination) {
    return {"LicenseFile: license.txt", "License: Accepted", "UserName: Jane",
            "UserPath: " + destination, "QELPcopy: Done"};
}

TEST_F(WindowedRun, AgreementShowsTheFileCentredAndIgnoresItsCloseBox) {
    WriteFile(work / "license.txt", "First line\r\nCaf\xe9 cr\xe8me\n\ttab & @at\nno line end");
    Start({"-licensepath", "license.txt", "-username", "Jane"});
    const std::string block = WaitForDump("modal", "Terms of Agreement");
    const std::string window = WaitForWindow("Terms of Agreement");
    ASSERT_FALSE(block.empty() || window.empty()) << ReadFile(dump);

    EXPECT_NE(
        ControlLine(block, "Edit 1004")
            .find("\"First line\\nCaf\xc3\xa9 cr\xc3\xa8me\\n\\ttab & @at\\nno line end\\n\""),
        std::string::npos)
        << block;
    EXPECT_EQ(ControlLine(block, "Button 1"), "") << "Finish is hidden:\n" << block;
    EXPECT_NE(ControlLine(block, "Button 1005").find(" focused \"I Agree\""), std::string::npos)
        << block;
    EXPECT_NE(ControlLine(block, "Button 1006").find("\"Quit\""), std::string::npos) << block;

    int x = 0, y = 0, w = 0, h = 0;
    const std::string line = WindowLine(block, "Terms of Agreement");
    ASSERT_EQ(std::sscanf(line.c_str() + line.rfind("\" ") + 2, "%d,%d %dx%d", &x, &y, &w, &h), 4)
        << line;
    EXPECT_EQ(x, (VirtualDisplay::kWidth - w) / 2) << line;
    EXPECT_EQ(y, (VirtualDisplay::kHeight - h) / 2) << line;

    // The close request is ahead of the move in the window manager's queue, so it reached
    // the program before the key that accepts the agreement: honoured, it would have refused.
    CloseBox(window);
    Xdo({"windowmove", "--sync", window, "0", "0"});
    Keys(window, {"Return"});
    const ProgramResult r = Finish();
    EXPECT_EQ(r.exitStatus, 0) << r.err;
    EXPECT_EQ(Log(), LogOf(AcceptedLog(Destination()))) << "the agreement has no close box";
}

class PickerRun : public WindowedRun {
protected:
    void SetUp() override {
        WindowedRun::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Users("3\tZ\tzoe\n1\tA\tAdam\n2\tB\tbob\n4\tT\tTab\there\n"
              "5\tC\t@cat\n6\tJ\tTom & Jerry@Home\n");
        for (const char* folder : {"Z", "A", "B", "T", "C", "J"})
            std::filesystem::create_directories(root / folder);
    }
};

// Rows show "@", "&" and tabs as they stand.
TEST_F(PickerRun, ShowsTheModelsRowsAndIgnoresADoubleClickOnEmptySpace) {
    Start({});
    const std::string block = WaitForDump("modal", "HotSync User List");
    const std::string window = WaitForWindow("HotSync User List");
    ASSERT_FALSE(block.empty() || window.empty()) << ReadFile(dump);
    ExpectRowsInOrder(block, {"@cat", "Adam", "bob", "Tab\\there", "Tom & Jerry@Home", "zoe"});

    const ControlBox list = ControlPlace(block, "ListBox 1000");
    ASSERT_GT(list.h, 0) << block;
    // A double click on empty space that did anything would end the list with no one
    // chosen before the double click on bob that follows it.
    ClickAt(window, list.x + list.w / 2, list.y + list.h - 6, 2);
    const ControlBox bob = RowPlace(block, "bob");
    ASSERT_GT(bob.h, 0) << block;
    ClickAt(window, bob.x + bob.w / 2, bob.y + bob.h / 2, 2);
    const ProgramResult r = Finish();
    EXPECT_EQ(r.exitStatus, 0) << r.err;
    EXPECT_EQ(Log(), LogOf({"UserName: bob", "UserPath: " + Destination("B"), "QELPcopy: Done"}))
        << "a double click on empty space does nothing";
}

// The default button takes Enter while it is shown, even with the focus on Cancel: from OK,
// Tab Tab reaches the list, Down selects a row, Shift+Tab goes back to Cancel. Cancel
// would end the run without a user.
TEST_F(PickerRun, EnterPressesOKWhereverTheFocusIs) {
    Start({});
    const std::string block = WaitForDump("modal", "HotSync User List");
    const std::string window = WaitForWindow("HotSync User List");
    ASSERT_FALSE(block.empty() || window.empty()) << ReadFile(dump);
    Keys(window, {"Tab", "Tab", "Down", "shift+Tab", "Return"});
    const ProgramResult r = Finish();
    EXPECT_EQ(r.exitStatus, 0) << r.err;
    EXPECT_EQ(Log().rfind("UserName: ", 0), 0u) << Log();
    EXPECT_EQ(LogLines().back(), "QELPcopy: Done") << Log();
}

// The box's OK button takes a click as well as the keys the shared scenarios press.
TEST_F(PickerRun, NoUserBoxIsDismissedWithAClickOnOK) {
    Start({});
    const std::string block = WaitForDump("modal", "HotSync User List");
    const std::string window = WaitForWindow("HotSync User List");
    ASSERT_FALSE(block.empty() || window.empty()) << ReadFile(dump);
    Click(window, block, "Button 2");
    const std::string box = WaitForDump("message", "QELPcopy");
    const std::string boxWindow = WaitForWindow("QELPcopy");
    ASSERT_FALSE(box.empty() || boxWindow.empty()) << ReadFile(dump);
    int x = 0, y = 0, w = 0, h = 0;
    ASSERT_EQ(std::sscanf(box.c_str() + box.find("\" ") + 2, "%d,%d %dx%d", &x, &y, &w, &h), 4);
    ClickAt(boxWindow, w / 2, h - 20);
    const ProgramResult r = Finish();
    EXPECT_EQ(r.exitStatus, 255) << r.err;
    EXPECT_EQ(Log(), LogOf({"Error: Nothing was installed because a user name was not supplied",
                            "QELPcopy aborted"}));
}

// The run stops with its warning while the progress window is still up (every file is
// refused), so the window can be read back as the last file left it.
TEST_F(WindowedRun, ProgressWindowShowsAmpersandsAsPrefixesAndAtSignsAsThemselves) {
    Users("7\tT&&J@1\tTom & Jerry@Home\n");
    std::filesystem::create_directories(root / "T&&J@1");
    WriteFile(work / "apps" / "x&&y@z.app", "app");
    Faults("INSTAIDE.dll 103 -1\n");
    Start({"-username", "Tom & Jerry@Home", "-progress", "-applicationpath", "apps/*.app"});
    const std::string shown = WaitForDump("shown", "Copying...");
    const std::string box = WaitForDump("message", "QELPcopy");
    const std::string boxWindow = WaitForWindow("QELPcopy");
    ASSERT_FALSE(shown.empty() || box.empty() || boxWindow.empty()) << ReadFile(dump);
    EXPECT_TRUE(IsVisible("Copying...")) << "the progress window stays up behind the warning";

    EXPECT_NE(ControlLine(shown, "Static 1007").find(" greyed \"Watermark\""), std::string::npos)
        << "shown and painted before the first write:\n"
        << shown;
    EXPECT_EQ(box.rfind("== message\nbox warning \"QELPcopy\" ", 0), 0u) << box;
    EXPECT_NE(box.find("  text \"There were no files found to be copied for user Tom & "
                       "Jerry@Home\"\n"),
              std::string::npos)
        << "a message box shows & as it stands:\n"
        << box;
    struct Expected {
        const char* control;
        std::string shows;
    };
    const Expected expected[] = {
        {"Static 1003", " \"" + (work / "apps").string() + "/x&y@z.app\""},
        {"Static 1002", " \"Installing user Tom  Jerry@Home applications\""},
        {"Static 1007", " greyed \"Installed by QELPcopy\""},
        {"Progress 1001", " \"0 in 0..0\""},
    };
    for (const Expected& e : expected)
        EXPECT_NE(ControlLine(box, e.control).find(e.shows), std::string::npos)
            << e.control << " in:\n"
            << box;

    Keys(boxWindow, {"space"});
    const ProgramResult r = Finish();
    EXPECT_EQ(r.exitStatus, 0) << r.err;
    const std::string destination = (root / "T&&J@1" / "QELP").string() + "/";
    EXPECT_EQ(Log(), LogOf({"UserName: Tom & Jerry@Home", "UserPath: " + destination,
                            "ApplicationSource: apps/*.app",
                            "Error: There were no files found to be copied for user Tom & "
                            "Jerry@Home",
                            "QELPcopy aborted"}));
}

} // namespace
