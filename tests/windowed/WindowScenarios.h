// The install run's windows answered as a person answers them, written once for every
// windowed backend: a test binary instantiates them with its fixture (Run), which starts
// the program on its display and says how that program writes paths and shows texts.
#pragma once

#include "tests/fltk/WindowedRunFixture.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/FileContent.h"

#include <algorithm>
#include <chrono>
#include <functional>

// The base class depends on the template parameter, so its members are found only through this->.
// The scenarios share one path: start the program, wait for its dump and its window, answer it,
// let it finish, then compare exit status and log.
template <class Run> class WindowScenarios : public Run {};

// Type-parameterised tests are only defined here; nothing runs until a test binary instantiates
// the suite with its fixture.
TYPED_TEST_SUITE_P(WindowScenarios);

TYPED_TEST_P(WindowScenarios, AgreementIsAnsweredWithKeysAndClicks) {
    // The text holds "&" and "@", which Windows and FLTK can treat as markup in labels; both must
    // appear here as plain characters.
    WriteFile(this->work / "license.txt", "Terms & @conditions\r\n");
    struct Answer {
        const char* how;
        std::vector<std::string> keys;
        const char* click; // the control clicked instead of keys
        bool bAccepted;
    };
    // Tab goes from I Agree to Quit and back, so two Tabs return to the start and the text box is
    // no tab stop. Enter after one Tab rejects, which shows that it acts on the focused button and
    // not always on I Agree.
    const Answer answers[] = {
        {"Enter on the focused I Agree", {"Return"}, nullptr, true},
        {"Space on the first tab stop", {"space"}, nullptr, true},
        {"Tab round to I Agree, then Space", {"Tab", "Tab", "space"}, nullptr, true},
        {"Tab to Quit, then Enter", {"Tab", "Return"}, nullptr, false},
        {"Escape", {"Escape"}, nullptr, false},
        {"a click on I Agree", {}, "Button 1005", true},
        {"a click on Quit", {}, "Button 1006", false},
    };
    for (const Answer& answer : answers) {
        SCOPED_TRACE(answer.how);
        this->Start({"-licensepath", "license.txt", "-username", "Jane"});
        // The dump tells what the controls hold, the window is where keys and clicks are sent;
        // both are needed, and an empty string means that the wait ran out.
        const std::string block = this->WaitForDump("modal", "Terms of Agreement");
        const std::string window = this->WaitForWindow("Terms of Agreement");
        ASSERT_FALSE(block.empty() || window.empty()) << ReadFile(this->dump);
        EXPECT_NE(ControlLine(block, "Edit 1004")
                      .find("\"" + this->ShownLines("Terms & @conditions\r\n") + "\""),
                  std::string::npos)
            << block;
        // An empty result means the dump has no line for that control, which is how a hidden
        // button is recognised.
        EXPECT_EQ(ControlLine(block, "Button 1"), "") << "Finish is hidden:\n" << block;
        EXPECT_NE(ControlLine(block, "Button 1005").find(" focused \"I Agree\""), std::string::npos)
            << block;
        if (answer.click != nullptr)
            this->Click(window, block, answer.click);
        else
            this->Keys(window, answer.keys);
        const ProgramResult r = this->Finish();
        // The status is 0 for a rejection too, so only the log below tells the two outcomes apart.
        EXPECT_EQ(r.exitStatus, 0) << r.err;
        const std::vector<std::string> accepted = {
            "LicenseFile: license.txt", "License: Accepted", "UserName: Jane",
            "UserPath: " + this->LoggedDestination(), "QELPcopy: Done"};
        // A rejection ends the run before the user is looked up, so no UserName or UserPath line
        // may follow.
        const std::vector<std::string> rejected = {"LicenseFile: license.txt", "License: Rejected",
                                                   "QELPcopy aborted"};
        EXPECT_EQ(this->Log(), LogOf(answer.bAccepted ? accepted : rejected));
    }
}

TYPED_TEST_P(WindowScenarios, NotesComeOnlyAfterTheProgressWindowIsGone) {
    // There has to be a file to copy, as the test depends on a progress window that really came up
    // before the notes.
    WriteFile(this->work / "data" / "a.dat", "a");
    WriteFile(this->work / "readme.txt", "Read me\n");
    const std::string pattern = this->Native("data/*.dat");
    this->Start(
        {"-username", "Jane", "-datapath", pattern, "-progress", "-readmepath", "readme.txt"});
    const std::string block = this->WaitForDump("modal", "Installation Notes");
    const std::string window = this->WaitForWindow("Installation Notes");
    ASSERT_FALSE(block.empty() || window.empty()) << ReadFile(this->dump);
    // The window is looked for both on the display and in the dump of what was up with the notes.
    // The check after these finds it in the earlier part of the dump; without that one, a progress
    // window that never appeared would pass.
    EXPECT_FALSE(this->IsVisible("Copying..."));
    EXPECT_EQ(block.find("Copying..."), std::string::npos) << block;
    EXPECT_NE(ReadFile(this->dump).find("== shown\nwindow \"Copying...\""), std::string::npos)
        << "the progress window was up before:\n"
        << ReadFile(this->dump);
    // Finish must be both default and focused, since the Return sent below is the only answer
    // given.
    EXPECT_NE(ControlLine(block, "Button 1").find(" default focused \"Finish\""), std::string::npos)
        << block;
    EXPECT_EQ(ControlLine(block, "Button 1005"), "") << block;
    // The file has a bare LF, yet the box must show a CR LF line end; ShownLines puts that in the
    // form this backend dumps.
    EXPECT_NE(ControlLine(block, "Edit 1004").find("\"" + this->ShownLines("Read me\r\n") + "\""),
              std::string::npos)
        << block;

    this->Keys(window, {"Return"});
    const ProgramResult r = this->Finish();
    // The status counts the copied files, here a.dat alone; the readme is shown but not counted.
    EXPECT_EQ(r.exitStatus, 1) << r.err;
    const std::string destination = this->LoggedDestination();
    EXPECT_EQ(this->Log(), LogOf({"UserName: Jane", "UserPath: " + destination,
                                  "DataSource: " + pattern, "DataDestination: " + destination,
                                  "DataFile: a.dat", "ReadmeFile: readme.txt", "QELPcopy: Done"}));
}

// The install aide holds the call for the third of four applications, which comes within
// a repaint interval of the ones before it: the window shows that file, beside the bar of
// the two before it, while the call lasts.
TYPED_TEST_P(WindowScenarios, ProgressWindowShowsTheFileTheInstallAideHolds) {
    const std::vector<std::string> names = {"a.app", "b.app", "c.app", "d.app"};
    for (const std::string& name : names)
        WriteFile(this->work / "apps" / name, "app");
    WriteFile(this->root / "hold", "INSTAIDE.dll 103 c.app\n");
    const std::string pattern = this->Native("apps/*.app");
    this->Start({"-username", "Jane", "-progress", "-applicationpath", pattern});
    const std::string painted =
        this->WaitForDump("painted", this->ShownPath(this->work / "apps" / "c.app"));
    // The calls are read while c.app is still held. Read after the release they would include it,
    // and the check below could not tell whether the painting came before the call was done.
    const std::string calls = this->Calls();
    // The hold is lifted before the first assertion, because ASSERT leaves the test at once and
    // the program would otherwise stay stuck in the call.
    std::filesystem::remove(this->root / "hold");
    ASSERT_FALSE(painted.empty()) << "never painted while held:\n" << ReadFile(this->dump);
    // With four files the bar runs from 0 to 3; a.app and b.app are done, so it stands at 2 while
    // c.app is held.
    EXPECT_NE(ControlLine(painted, "Progress 1001").find(" \"2 in 0..3\""), std::string::npos)
        << painted;
    EXPECT_EQ(calls.find("c.app"), std::string::npos) << "painted after the call:\n" << calls;

    const ProgramResult r = this->Finish();
    EXPECT_EQ(r.exitStatus, 4) << r.err;
    std::vector<std::string> lines = {"UserName: Jane", "UserPath: " + this->LoggedDestination(),
                                      "ApplicationSource: " + pattern};
    // The whole log is compared, so the applications must be logged in this order, each exactly
    // once.
    for (const std::string& name : names)
        lines.push_back("ApplicationFile: " + name);
    lines.push_back("QELPcopy: Done");
    EXPECT_EQ(this->Log(), LogOf(lines));
}

// The first data file is on the screen before it is in place, although the workers copy the
// files after it meanwhile: the first paint that shows a file shows the first one, at the
// bar's start, below the step's status line.
TYPED_TEST_P(WindowScenarios, ProgressWindowShowsTheFirstFileBeforeItIsInPlace) {
    constexpr int kFiles = 200;
    std::vector<std::string> names;
    for (int i = 0; i < kFiles; ++i) {
        names.push_back("f" + std::to_string(1000 + i).substr(1) + ".dat");
        WriteFile(this->work / "data" / names.back(), "data");
    }
    const std::string pattern = this->Native("data/*.dat");
    this->Start({"-username", "Jane", "-datapath", pattern, "-progress"});
    const ProgramResult r = this->Finish();
    EXPECT_EQ(r.exitStatus, kFiles) << r.err;
    const std::vector<std::string> lines = this->LogLines();
    ASSERT_EQ(lines.size(), 4u + kFiles + 1u) << this->Log();
    EXPECT_EQ(lines[4], "DataFile: " + names.front());

    // The first block painted or shown whose file line is not empty.
    const std::string blocks = ReadFile(this->dump);
    std::string first;
    for (const std::string& block : DumpBlocks(blocks)) {
        const std::string file = ControlLine(block, "Static 1003");
        if ((block.starts_with("== painted\n") || block.starts_with("== shown\n")) &&
            !file.empty() && !file.ends_with("\"\"")) {
            first = block;
            break;
        }
    }
    ASSERT_FALSE(first.empty()) << "no file was ever shown:\n" << blocks;
    EXPECT_NE(ControlLine(first, "Static 1003")
                  .find(" \"" + this->ShownPath(this->work / "data" / names.front()) + "\""),
              std::string::npos)
        << first;
    EXPECT_NE(ControlLine(first, "Progress 1001").find(" \"0 in 0.." + std::to_string(kFiles - 1)),
              std::string::npos)
        << first;
    EXPECT_NE(ControlLine(first, "Static 1002").find(" \"To "), std::string::npos) << first;
}

// The copy of the third of four files is held at its source, made ahead by a worker or in
// its turn on one processor; the files before it come within a repaint interval, so its
// writes are held back too, and must be painted while the run waits.
TYPED_TEST_P(WindowScenarios, ProgressWindowShowsTheFileWhoseCopyTakesLong) {
    const std::vector<std::string> names = {"f100.dat", "f101.dat", "f102.dat", "f103.dat"};
    this->Files("data", names);
    const std::string pattern = this->Native("data/*.dat");
    const std::filesystem::path release = this->dir.path() / "release";
    struct Case {
        const char* where;
        std::function<bool()> prepare;
    };
    const Case cases[] = {{"made ahead", {}}, {"on one processor", OnOneProcessor}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        std::filesystem::remove(release);
        std::filesystem::remove_all(this->Destination());
        this->Start({"-username", "Jane", "-progress", "-datapath", pattern},
                    this->HoldSource(this->work / "data", "f102.dat", release), c.prepare);
        const std::string painted =
            this->WaitForDump("painted", this->ShownPath(this->work / "data" / "f102.dat"));
        const bool bPlaced = std::filesystem::exists(this->Destination() + "f102.dat");
        WriteFile(release, "");
        ASSERT_FALSE(painted.empty()) << "never painted while held:\n" << ReadFile(this->dump);
        EXPECT_FALSE(bPlaced) << "painted after the copy";
        EXPECT_NE(ControlLine(painted, "Progress 1001").find(" \"2 in 0..3\""), std::string::npos)
            << painted;
        const ProgramResult r = this->Finish();
        EXPECT_EQ(r.exitStatus, 4) << r.err;
    }
}

// Numbered paragraphs of a licence's usual length and wording, CR LF line ends, until the
// text holds at least nBytes; the last line says where it ends.
inline std::string LicenceText(std::size_t nBytes) {
    std::string text;
    // The size is tested before each whole paragraph, so the text may pass nBytes by part of one,
    // and the closing line is added on top. With nBytes 0 only the closing line is returned.
    for (int nParagraph = 1; text.size() < nBytes; ++nParagraph)
        text += std::to_string(nParagraph) +
                ". Permission is hereby granted to use, copy and distribute this software,\r\n"
                "provided that this notice appears in all copies and that the software is\r\n"
                "provided as is, without warranty of any kind, express or implied.\r\n\r\n";
    return text + "End of the terms.\r\n";
}

// Every byte of the file reaches the real edit box, which is made first and given its
// text afterwards: a text of 32,767 characters or more in the template would be a box
// that cannot be made. A NUL byte shows as a space and hides nothing after it.
TYPED_TEST_P(WindowScenarios, LicencesOfAnySizeAndWithNulBytesAreShownWholeAndAccepted) {
    struct Case {
        const char* what;
        std::string bytes;
        std::string lines; // the lines the edit box shows
        std::chrono::seconds wait;
    };
    // 45 << 10 is 46,080 bytes, already past the 32,767 characters that a template can carry. The
    // generated texts have CR LF ends throughout, so the same string serves as file content and as
    // expected lines.
    const std::string realLength = LicenceText(45 << 10);
    // At about 4 seconds for each MiB, ten take some 40 seconds; the 150 allowed below leave room
    // for a slow machine.
    const std::string tenMiB = LicenceText(10 << 20);
    // Wine's edit box takes seconds for each MiB of text it is given (README, Performance).
    const Case cases[] = {
        {"45 KB", realLength, realLength, TypeParam::kWindowWait},
        {"10 MiB", tenMiB, tenMiB, std::chrono::seconds(150)},
        {"a NUL byte", std::string("Terms\0 hidden\r\nafter\r\n", 22), "Terms  hidden\r\nafter\r\n",
         TypeParam::kWindowWait},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(this->work / "license.txt", c.bytes);
        this->Start({"-licensepath", "license.txt", "-username", "Jane"});
        // Only this wait needs the longer limit: by the time the dump is written, the edit box has
        // its text.
        const std::string block = this->WaitForDump("modal", "Terms of Agreement", c.wait);
        const std::string window = this->WaitForWindow("Terms of Agreement");
        // The dump may hold the whole 10 MiB text, so a failure prints no more than its first 2000
        // characters.
        ASSERT_FALSE(block.empty() || window.empty()) << ReadFile(this->dump).substr(0, 2000);
        const std::string edit = ControlLine(block, "Edit 1004");
        // On a failure only the length and the last 200 bytes are printed, enough to see whether
        // the text was cut short. The min keeps the start of substr in range when the line is
        // shorter than that.
        EXPECT_NE(edit.find(" \"" + this->ShownLines(c.lines) + "\""), std::string::npos)
            << edit.size() << " bytes, ending: "
            << edit.substr(edit.size() - std::min<std::size_t>(edit.size(), 200));
        this->Keys(window, {"Return"});
        const ProgramResult r = this->Finish();
        EXPECT_EQ(r.exitStatus, 0) << r.err;
        EXPECT_EQ(this->LogLines().at(1), "License: Accepted") << this->Log();
    }
}

// Users that the manager lists in another order than the list shows them.
template <class Run> class WindowPickerScenarios : public Run {
protected:
    // A skip or a fatal failure in the base SetUp returns only from that function, so it has to be
    // checked here before the store is written.
    void SetUp() override {
        Run::SetUp();
        if (this->IsSkipped() || this->HasFatalFailure())
            return;
        // The stored order is zoe, Adam, bob and the shown order Adam, bob, zoe, so a position in
        // one does not name the same user in the other.
        this->Users("3\tZ\tzoe\n1\tA\tAdam\n2\tB\tbob\n");
        for (const char* folder : {"Z", "A", "B"})
            std::filesystem::create_directories(this->root / folder);
    }
};

TYPED_TEST_SUITE_P(WindowPickerScenarios);

TYPED_TEST_P(WindowPickerScenarios, ListsTheUsersSortedAndTakesADoubleClickOnARow) {
    // Started without -username, which is what brings up the picker.
    this->Start({});
    const std::string block = this->WaitForDump("modal", "HotSync User List");
    const std::string window = this->WaitForWindow("HotSync User List");
    ASSERT_FALSE(block.empty() || window.empty()) << ReadFile(this->dump);
    ExpectRowsInOrder(block, {"Adam", "bob", "zoe"});
    EXPECT_NE(ControlLine(block, "Button 1").find(" default focused \"OK\""), std::string::npos)
        << block;
    EXPECT_NE(ControlLine(block, "Static -1").find("\"Please select a HotSync User\""),
              std::string::npos)
        << block;

    // The row's place comes from the dump; a height of 0 would leave nothing to click, so the test
    // stops there.
    const ControlBox bob = RowPlace(block, "bob");
    ASSERT_GT(bob.h, 0) << block;
    // Two clicks in the middle of the row: half the width and height are added to its top left
    // corner.
    this->ClickAt(window, bob.x + bob.w / 2, bob.y + bob.h / 2, 2);
    const ProgramResult r = this->Finish();
    EXPECT_EQ(r.exitStatus, 0) << r.err;
    // bob is row 1 as shown, but index 1 in the store is Adam. The name and folder B together show
    // that the pick was carried back to the right user.
    EXPECT_EQ(this->Log(), LogOf({"UserName: bob", "UserPath: " + this->LoggedDestination("B"),
                                  "QELPcopy: Done"}));
}

TYPED_TEST_P(WindowPickerScenarios, EndsWithoutAUserByCancelCloseBoxEscapeOrOKOnNothing) {
    struct Way {
        const char* how;
        const char* click;             // in the picker; nullptr: the keys below, or the close box
        std::vector<std::string> keys; // empty with no click: the close box
        std::vector<std::string> dismiss; // the message box's keys
    };
    // Each way out is paired with a key for the message box that follows, so Return, space and
    // Escape are all tried on it. With no click and no keys, the loop uses the close box.
    const Way ways[] = {
        {"Cancel, then Enter", "Button 2", {}, {"Return"}},
        {"the close box, then Space", nullptr, {}, {"space"}},
        {"Escape, then Escape", nullptr, {"Escape"}, {"Escape"}},
        {"OK with no row selected, then Enter", "Button 1", {}, {"Return"}},
    };
    const std::string message = "Nothing was installed because a user name was not supplied";
    for (const Way& way : ways) {
        SCOPED_TRACE(way.how);
        this->Start({});
        const std::string block = this->WaitForDump("modal", "HotSync User List");
        const std::string window = this->WaitForWindow("HotSync User List");
        ASSERT_FALSE(block.empty() || window.empty()) << ReadFile(this->dump);
        if (way.click != nullptr)
            this->Click(window, block, way.click);
        else if (!way.keys.empty())
            this->Keys(window, way.keys);
        else
            this->CloseBox(window);

        // Leaving the picker brings up a second window, which needs a wait of its own before its
        // keys can be sent.
        const std::string box = this->WaitForDump("message", "QELPcopy");
        const std::string boxWindow = this->WaitForWindow("QELPcopy");
        ASSERT_FALSE(box.empty() || boxWindow.empty()) << ReadFile(this->dump);
        // rfind with position 0 matches only at the very start, so the block must open with this
        // header and the box must be an error box.
        EXPECT_EQ(box.rfind("== message\nbox error \"QELPcopy\"", 0), 0u) << box;
        EXPECT_NE(box.find("  text \"" + message + "\"\n"), std::string::npos) << box;
        EXPECT_EQ(box.find("HotSync User List"), std::string::npos) << "the picker is gone";
        this->Keys(boxWindow, way.dismiss);
        const ProgramResult r = this->Finish();
        // Unlike a rejected licence, which ends with 0, a run without a user is an error. OK on
        // nothing must end just like Cancel, with the same status and log.
        EXPECT_EQ(r.exitStatus, 255) << r.err;
        EXPECT_EQ(this->Log(), LogOf({"Error: " + message, "QELPcopy aborted"}));
    }
}

REGISTER_TYPED_TEST_SUITE_P(WindowScenarios, AgreementIsAnsweredWithKeysAndClicks,
                            LicencesOfAnySizeAndWithNulBytesAreShownWholeAndAccepted,
                            NotesComeOnlyAfterTheProgressWindowIsGone,
                            ProgressWindowShowsTheFirstFileBeforeItIsInPlace,
                            ProgressWindowShowsTheFileTheInstallAideHolds,
                            ProgressWindowShowsTheFileWhoseCopyTakesLong);
REGISTER_TYPED_TEST_SUITE_P(WindowPickerScenarios, ListsTheUsersSortedAndTakesADoubleClickOnARow,
                            EndsWithoutAUserByCancelCloseBoxEscapeOrOKOnNothing);
