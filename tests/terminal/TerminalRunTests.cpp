// The terminal form through the real program in a pseudo-terminal: the dialogs asked and
// answered by typing, the message boxes and the progress line, and the terminal as it is left.
#include "tests/support/ChildProcess.h"
#include "tests/support/FileContent.h"
#include "tests/terminal/TerminalRunFixture.h"

#include "platform/terminal/TerminalText.h"

#include <csignal>
#include <functional>
#include <map>

namespace {

// The terminal's default input mode turns this carriage return into the newline that completes a
// line.
constexpr char kEnter[] = "\r";
// Ends the input just as the first key of a line, where the program's read then gets zero bytes;
// after other characters it merely hands those over.
constexpr char kEndOfInput[] = "\x04";

// The tests wait for these prompts as exact text, trailing space included, so keys typed after a
// successful wait come after the whole prompt was written.
const std::string kAgreementPrompt = "[I Agree] [Quit] > ";
const std::string kPickerPrompt = "[1-2] [OK] [Cancel] > ";
const std::string kNotesPrompt = "[Finish] > ";
const std::string kPressEnter = "Press Enter to continue";

// The master stays open after the program's exit, so the mode it left behind can still be read.
// After CloseTerminal, Mode gives zeros and both checks would fail.
void ExpectTerminalAsFound(const CPtyRun& run) {
    const termios mode = run.Mode();
    EXPECT_NE(mode.c_lflag & ECHO, 0u) << "typing shows again";
    EXPECT_NE(mode.c_lflag & ICANON, 0u) << "the terminal reads lines again";
}

// ---- The agreement

TEST_F(TerminalRun, AcceptedAgreementCompletesTheRunAndItsLog) {
    // One line ends in CR LF and the other in LF; the screen check below expects both as plain
    // line ends.
    WriteFile(work / "L", "Terms of use\r\nSecond line\n");
    WriteFile(work / "R", "Read me\n");
    const std::string data = Files("D", {"one.dat", "two.dat"}, ".dat");
    const std::string apps = Files("A", {"clock.app"}, ".app");
    auto run = Start({"-licensepath", "L", "-username", "Jane", "-datapath", data,
                      "-applicationpath", apps, "-restarthotsync", "-readmepath", "R"});
    ASSERT_TRUE(run->WaitFor(kAgreementPrompt)) << run->Screen();
    // Compared through Lines because the terminal shows each line end as CR LF. The find covers
    // heading, underline, text and prompt in one piece, so nothing may come between them.
    EXPECT_NE(Lines(run->Screen())
                  .find("Terms of Agreement\n==================\nTerms of use\nSecond line\n\n" +
                        kAgreementPrompt),
              std::string::npos)
        << run->Screen();
    run->Type(std::string("I Agree") + kEnter);
    ASSERT_TRUE(run->WaitFor(kNotesPrompt)) << run->Screen();
    EXPECT_NE(Lines(run->Screen())
                  .find("Installation Notes\n==================\nRead me\n\n" + kNotesPrompt),
              std::string::npos)
        << run->Screen();
    run->Type(kEnter);
    // The status counts the installed files: two data files and one application make 3.
    EXPECT_EQ(run->Finish(), 3) << run->Screen();

    // The whole log is compared, so the order counts too: the agreement is settled before the
    // user's name is logged, and the data files come before the applications.
    EXPECT_EQ(Log(),
              LogOf({"LicenseFile: L", "License: Accepted", "UserName: Jane",
                     "UserPath: " + Destination(), "DataSource: " + data,
                     "DataDestination: " + Destination(), "DataFile: one.dat", "DataFile: two.dat",
                     "ApplicationSource: " + apps, "ApplicationFile: clock.app",
                     "HotSyncManager: Restarted", "ReadmeFile: R", "QELPcopy: Done"}));
    EXPECT_EQ(run->Out(), "") << "standard output stays the program's";
    ExpectTerminalAsFound(*run);
}

TEST_F(TerminalRun, QuitRefusesTheAgreement) {
    WriteFile(work / "L", "Terms\n");
    auto run = Start({"-licensepath", "L", "-username", "Jane"});
    ASSERT_TRUE(run->WaitFor(kAgreementPrompt)) << run->Screen();
    run->Type(std::string("quit") + kEnter);
    // A refusal is no error: no file was installed, so the status is 0.
    EXPECT_EQ(run->Finish(), 0) << run->Screen();
    // There is no UserName line although -username was given, because the run stops at the refusal
    // before it gets to the user.
    EXPECT_EQ(Log(), LogOf({"LicenseFile: L", "License: Rejected", "QELPcopy aborted"}));
    EXPECT_FALSE(std::filesystem::exists(root / "JaneS" / "QELP")) << "nothing is created";
}

TEST_F(TerminalRun, EmptyAnswerAtTheAgreementIsQuit) {
    WriteFile(work / "L", "Terms\n");
    auto run = Start({"-licensepath", "L", "-username", "Jane"});
    ASSERT_TRUE(run->WaitFor(kAgreementPrompt)) << run->Screen();
    // Blanks alone count as an empty answer, and an empty answer must not accept the agreement.
    run->Type(std::string("   ") + kEnter);
    EXPECT_EQ(run->Finish(), 0) << run->Screen();
    EXPECT_EQ(Log(), LogOf({"LicenseFile: L", "License: Rejected", "QELPcopy aborted"}));
}

TEST_F(TerminalRun, EndOfInputAtTheAgreementRefusesIt) {
    WriteFile(work / "L", "Terms\n");
    auto run = Start({"-licensepath", "L", "-username", "Jane"});
    ASSERT_TRUE(run->WaitFor(kAgreementPrompt)) << run->Screen();
    // No Enter follows: the prompt was just written and the input line is empty, so Ctrl-D alone
    // ends the input.
    run->Type(kEndOfInput);
    EXPECT_EQ(run->Finish(), 0) << run->Screen();
    EXPECT_EQ(Log(), LogOf({"LicenseFile: L", "License: Rejected", "QELPcopy aborted"}));
}

TEST_F(TerminalRun, ClosedTerminalAtTheAgreementRefusesItWithoutWaiting) {
    WriteFile(work / "L", "Terms\n");
    PtyOptions options;
    options.bIgnoreHangup = true; // else the closed terminal's SIGHUP ends the program
    // The readme is given so that a run which went on past the refusal would show it, by a further
    // line in the log.
    auto run = Start({"-licensepath", "L", "-username", "Jane", "-readmepath", "L"}, options);
    ASSERT_TRUE(run->WaitFor(kAgreementPrompt)) << run->Screen();
    run->CloseTerminal();
    // A program that kept waiting for an answer would be killed when Finish runs out of patience,
    // and the status would be -1 instead of 0.
    EXPECT_EQ(run->Finish(), 0);
    EXPECT_EQ(Log(), LogOf({"LicenseFile: L", "License: Rejected", "QELPcopy aborted"}));
}

TEST_F(TerminalRun, UnknownAnswerAsksAgainAndLetterCaseIsIgnored) {
    WriteFile(work / "L", "Terms\n");
    auto run = Start({"-licensepath", "L", "-username", "Jane"});
    ASSERT_TRUE(run->WaitFor(kAgreementPrompt)) << run->Screen();
    run->Type(std::string("maybe") + kEnter);
    ASSERT_TRUE(run->WaitFor("Please type I Agree or Quit (Enter alone cancels)."))
        << run->Screen();
    // The first prompt cannot satisfy this wait, since WaitFor searches after the text matched
    // last; the prompt has to be written again below the hint.
    ASSERT_TRUE(run->WaitFor(kAgreementPrompt)) << run->Screen();
    // Blanks around the answer are dropped as well: two before it and one after.
    run->Type(std::string("  i AGREE ") + kEnter);
    EXPECT_EQ(run->Finish(), 0) << run->Screen();
    EXPECT_EQ(Log(), LogOf({"LicenseFile: L", "License: Accepted", "UserName: Jane",
                            "UserPath: " + Destination(), "QELPcopy: Done"}));
}

TEST_F(TerminalRun, TextIsShownAsItsBytesAndWhole) {
    // The text holds a two-byte UTF-8 character and a tab, and both must arrive unchanged. With
    // the 300 clauses it has 301 lines, far more than the 24 rows of the default terminal.
    std::string terms = "caf\xc3\xa9\tand tabs\n";
    for (int i = 1; i <= 300; ++i)
        terms += "Clause " + std::to_string(i) + "\n";
    WriteFile(work / "L", terms);
    auto run = Start({"-licensepath", "L", "-username", "Jane"});
    ASSERT_TRUE(run->WaitFor(kAgreementPrompt)) << run->Screen();
    EXPECT_NE(Lines(run->Screen()).find(terms + "\n" + kAgreementPrompt), std::string::npos)
        << "no pager: every line is written before the prompt";
    // The agreement has served its purpose once it is shown; ending the input refuses it and lets
    // the run finish.
    run->Type(kEndOfInput);
    EXPECT_EQ(run->Finish(), 0);
}

TEST_F(TerminalRun, AnswerTypedAheadOfThePromptIsKept) {
    WriteFile(work / "L", "Terms\n");
    PtyOptions options;
    // The answer is in the terminal before the program starts, so there is no prompt to wait for
    // here. A program that discarded its input on asking would get no answer, and Finish would
    // give -1. When the progress line was up, the opposite is expected, as a later test shows.
    options.typedAhead = std::string("I Agree") + kEnter;
    auto run = Start({"-licensepath", "L", "-username", "Jane"}, options);
    EXPECT_EQ(run->Finish(), 0) << run->Screen();
    EXPECT_EQ(Log(), LogOf({"LicenseFile: L", "License: Accepted", "UserName: Jane",
                            "UserPath: " + Destination(), "QELPcopy: Done"}));
}

// ---- The user list

TEST_F(TerminalRun, PickingAUserByNumberInstallsForThatUser) {
    // Without -username the program has to ask which user to install for.
    const std::string data = Files("D", {"f.dat"}, ".dat");
    auto run = Start({"-datapath", data});
    ASSERT_TRUE(run->WaitFor(kPickerPrompt)) << run->Screen();
    // The list shows users by their full names, numbered from 1, and the numbers in the prompt
    // match its length.
    EXPECT_NE(Lines(run->Screen())
                  .find("HotSync User List\n=================\nPlease select a HotSync User\n"
                        "  1. Jane\n  2. John Smith\n\n" +
                        kPickerPrompt),
              std::string::npos)
        << run->Screen();
    // With two users, 3 is the first number past the end and 0, typed next, the last one before
    // the start; both must lead to a new question and not to a user.
    run->Type(std::string("3") + kEnter);
    ASSERT_TRUE(
        run->WaitFor("Please type a number from 1 to 2, OK or Cancel (Enter alone cancels)."))
        << run->Screen();
    ASSERT_TRUE(run->WaitFor(kPickerPrompt)) << "an out-of-range number asks again";
    run->Type(std::string("0") + kEnter);
    ASSERT_TRUE(run->WaitFor(kPickerPrompt)) << run->Screen();
    run->Type(std::string("2") + kEnter);
    // One data file was installed, so the status is 1.
    EXPECT_EQ(run->Finish(), 1) << run->Screen();
    // The log names the user as John Smith, while the path uses the folder JohnS; the number
    // picked must lead to both.
    EXPECT_EQ(Log(), LogOf({"UserName: John Smith", "UserPath: " + Destination("JohnS"),
                            "DataSource: " + data, "DataDestination: " + Destination("JohnS"),
                            "DataFile: f.dat", "QELPcopy: Done"}));
    EXPECT_EQ(ReadFile(root / "JohnS" / "QELP" / "f.dat"), "content of f.dat");
}

TEST_F(TerminalRun, OkWithoutANumberPicksNoUser) {
    auto run = Start({});
    ASSERT_TRUE(run->WaitFor(kPickerPrompt)) << run->Screen();
    // OK is accepted in lower case, but there is no selected user to fall back on, so the run ends
    // with an error and not with the first user.
    run->Type(std::string("ok") + kEnter);
    // The raw screen is searched here, not Lines, hence the CR before each LF.
    ASSERT_TRUE(run->WaitFor("QELPcopy: error: Nothing was installed because a user name was "
                             "not supplied\r\n" +
                             kPressEnter))
        << run->Screen();
    run->Type(kEnter);
    // 255 marks a run that ended in an error. File counts stop at 254, as the test with 400 files
    // shows, so the two cannot be mixed up.
    EXPECT_EQ(run->Finish(), 255) << run->Screen();
    EXPECT_EQ(Log(), LogOf({"Error: Nothing was installed because a user name was not supplied",
                            "QELPcopy aborted"}));
}

TEST_F(TerminalRun, EmptyAnswerCancelsThePicker) {
    auto run = Start({});
    ASSERT_TRUE(run->WaitFor(kPickerPrompt)) << run->Screen();
    // Enter alone is Cancel, and it ends in the same error as OK without a number.
    run->Type(kEnter);
    ASSERT_TRUE(run->WaitFor(kPressEnter)) << run->Screen();
    run->Type(kEndOfInput);
    EXPECT_EQ(run->Finish(), 255) << "the end of input also continues";
    EXPECT_EQ(Log(), LogOf({"Error: Nothing was installed because a user name was not supplied",
                            "QELPcopy aborted"}));
}

TEST_F(TerminalRun, EndOfInputCancelsThePickerAndNothingWaitsAfterIt) {
    auto run = Start({});
    ASSERT_TRUE(run->WaitFor(kPickerPrompt)) << run->Screen();
    // Ctrl-D is typed once. The error box that follows must take this end of input as its answer
    // too: if it waited for another key, Finish would kill the run and give -1 instead of 255.
    run->Type(kEndOfInput);
    EXPECT_EQ(run->Finish(), 255) << run->Screen();
    EXPECT_NE(run->Screen().find("QELPcopy: error: Nothing was installed"), std::string::npos)
        << run->Screen();
}

// ---- Message boxes and the notes

TEST_F(TerminalRun, MessageBoxWaitsForEnter) {
    auto run = Start({"-username", "Nobody"});
    ASSERT_TRUE(run->WaitFor("QELPcopy: error: Could not get the HotSync user ID for user "
                             "Nobody, error code -1\r\n" +
                             kPressEnter))
        << run->Screen();
    // Seeing the prompt does not prove that the program stops there. This does: its main thread is
    // asleep on the terminal, with no finished line left to read.
    EXPECT_TRUE(run->WaitsForInput()) << "it waits for Enter";
    run->Type(kEnter);
    EXPECT_EQ(run->Finish(), 255);
    EXPECT_EQ(Log(), LogOf({"UserName: Nobody",
                            "Error: Could not get the HotSync user ID for user Nobody, error code "
                            "-1",
                            "QELPcopy aborted"}));
}

TEST_F(TerminalRun, WarningBoxSaysWarning) {
    // The file is deliberately not created, so reading the agreement fails before there is
    // anything to accept.
    auto run = Start({"-licensepath", "gone.txt", "-username", "Jane"});
    ASSERT_TRUE(run->WaitFor("QELPcopy: warning: Could not open the license file gone.txt\r\n" +
                             kPressEnter))
        << run->Screen();
    run->Type(kEnter);
    // The box is a warning and the run then counts as refused, so the status is 0 and not the 255
    // of an error.
    EXPECT_EQ(run->Finish(), 0);
    EXPECT_EQ(run->Screen().find(kAgreementPrompt), std::string::npos)
        << "the dialog ended before it was shown";
    EXPECT_EQ(Log(), LogOf({"LicenseFile: gone.txt", "License: Rejected", "QELPcopy aborted"}))
        << "an agreement nobody could read is refused";
}

TEST_F(TerminalRun, NotesFinishOnEnterOnEndOfInputOrOnFinish) {
    WriteFile(work / "R", "Notes\n");
    // Each way of finishing gets a run of its own. The same log is expected every time round, so
    // lines left over from the run before would fail the comparison.
    for (const std::string& keys :
         {std::string(kEnter), std::string(kEndOfInput), std::string("FINISH") + kEnter}) {
        auto run = Start({"-username", "Jane", "-readmepath", "R"});
        ASSERT_TRUE(run->WaitFor(kNotesPrompt)) << run->Screen();
        run->Type(keys);
        EXPECT_EQ(run->Finish(), 0) << run->Screen();
        EXPECT_EQ(Log(), LogOf({"UserName: Jane", "UserPath: " + Destination(), "ReadmeFile: R",
                                "QELPcopy: Done"}));
        EXPECT_EQ(run->Out(), "") << "the notes are shown on the terminal, not written out";
    }
}

TEST_F(TerminalRun, NotesAskAgainOnAnUnknownAnswer) {
    WriteFile(work / "R", "Notes\n");
    auto run = Start({"-username", "Jane", "-readmepath", "R"});
    ASSERT_TRUE(run->WaitFor(kNotesPrompt)) << run->Screen();
    // An answer that is valid at the agreement has no meaning here, so the hint must name Finish
    // and the question must come again.
    run->Type(std::string("quit") + kEnter);
    ASSERT_TRUE(run->WaitFor("Please type Finish (Enter alone is Finish).")) << run->Screen();
    ASSERT_TRUE(run->WaitFor(kNotesPrompt)) << run->Screen();
    run->Type(kEnter);
    EXPECT_EQ(run->Finish(), 0);
}

// ---- The progress line

TEST_F(TerminalRun, ProgressLineShowsStatusAndPercentageAndIsErasedAtTheEnd) {
    const std::string data = Files("D", {"a.dat", "b.dat", "c.dat"}, ".dat");
    const std::string apps = Files("A", {"a.app", "b.app"}, ".app");
    PtyOptions options;
    // Wide enough for the line to show its paths in full; at 80 columns they could be shortened
    // and the searches below would miss them.
    options.nColumns = 200;
    auto run = Start(
        {"-username", "Jane", "-progress", "-datapath", data, "-applicationpath", apps}, options);
    // Three data files and two applications make 5.
    EXPECT_EQ(run->Finish(), 5) << run->Screen();
    const std::vector<std::string> bars = BarDrawings(run->Screen());
    ASSERT_FALSE(bars.empty()) << run->Screen();
    // BarDrawings leaves out the empty drawing that the final erase makes, so this is the last
    // state with a percentage, drawn when the last application was reached.
    const std::string last = bars.back();
    EXPECT_NE(last.find("Installing user Jane applications"), std::string::npos) << last;
    EXPECT_NE(last.find("[####################] 100%"), std::string::npos) << last;
    EXPECT_EQ(last.find((work / "A" / "b.app").string()), 0u) << "the file line first: " << last;
    const std::string& screen = run->Screen();
    ASSERT_GE(screen.size(), 4u);
    // Four characters: the carriage return and the three of the erase sequence. Nothing may be
    // written after them.
    EXPECT_EQ(screen.substr(screen.size() - 4), "\r\x1b[K") << "the line is erased at the end";
    EXPECT_EQ(screen.find('\n'), std::string::npos) << "it never took more than its line";
    EXPECT_EQ(run->Out(), "");
    ExpectTerminalAsFound(*run);
}

TEST_F(TerminalRun, ProgressLineFitsTheTerminalByShorteningTheMiddle) {
    // The folder name alone has 60 characters, as many as the terminal has columns, so the path
    // cannot fit.
    const std::string folder = "D/" + std::string(60, 'x') + "/deep";
    const std::string data = Files(folder, {"first-file-with-a-long-name.dat"}, ".dat");
    PtyOptions options;
    options.nColumns = 60;
    auto run = Start({"-username", "Jane", "-progress", "-datapath", data}, options);
    EXPECT_EQ(run->Finish(), 1) << run->Screen();
    const std::vector<std::string> drawings = Drawings(run->Screen());
    ASSERT_FALSE(drawings.empty());
    for (const std::string& drawing : drawings)
        EXPECT_LE(terminal::DisplayWidth(drawing), 59u) << drawing;
    const std::vector<std::string> bars = BarDrawings(run->Screen());
    ASSERT_FALSE(bars.empty());
    // The dots stand for what was cut out. The next two checks make sure that the cut spares the
    // end of the file name and the part that tells where it goes.
    EXPECT_NE(bars.back().find("..."), std::string::npos) << bars.back();
    EXPECT_NE(bars.back().find("name.dat  "), std::string::npos)
        << "the file name's end is kept: " << bars.back();
    EXPECT_NE(bars.back().find("To "), std::string::npos) << bars.back();
}

TEST_F(TerminalRun, ProgressLineTakesEightyColumnsWhenTheTerminalDoesNotSay) {
    const std::string folder = "D/" + std::string(100, 'y');
    const std::string data = Files(folder, {"f.dat"}, ".dat");
    PtyOptions options;
    // A width of 0 is how a terminal says that it does not know its size; the program then has to
    // take 80.
    options.nColumns = 0;
    auto run = Start({"-username", "Jane", "-progress", "-datapath", data}, options);
    EXPECT_EQ(run->Finish(), 1) << run->Screen();
    const std::vector<std::string> bars = BarDrawings(run->Screen());
    ASSERT_FALSE(bars.empty());
    for (const std::string& bar : bars)
        EXPECT_LE(terminal::DisplayWidth(bar), 79u) << bar;
    // The bound alone would also hold for a line that is far too short. With a folder of 100
    // characters the line must be cut to exactly 80 - 1 = 79 columns.
    EXPECT_EQ(terminal::DisplayWidth(bars.back()), 79u) << "a long line fills it: " << bars.back();
}

// On a clock that all but stands still, no redraw is ever due after the first: of 800
// changes only the first state is drawn, at once, and the last, as the line goes.
TEST_F(TerminalRun, ProgressLineIsRedrawnAtMostAboutThirtyTimesASecond) {
    std::vector<std::string> names;
    for (int i = 0; i < 400; ++i)
        names.push_back("file" + std::to_string(i) + ".dat");
    const std::string data = Files("D", names, ".dat");
    PtyOptions options;
    options.nColumns = 200;
    // The shim slows the program's monotonic clock a million times: a redraw interval of about 33
    // ms would take some 33,000 real seconds to pass, so however slow the machine, none passes
    // during the run.
    options.environment["LD_PRELOAD"] = SLOW_CLOCK_SHIM_PATH;
    // A sanitizer runtime wants to be loaded first; here the shim must be.
    options.environment["ASAN_OPTIONS"] = "verify_asan_link_order=0";
    auto run = Start({"-username", "Jane", "-progress", "-datapath", data}, options);
    EXPECT_EQ(run->Finish(), 254) << "400 files count as 254";
    const std::vector<std::string> bars = BarDrawings(run->Screen());
    // Exactly two: fewer would mean that the first or the last state was lost, more that a redraw
    // came before its time.
    ASSERT_EQ(bars.size(), 2u) << run->Screen();
    EXPECT_NE(bars.back().find("100%"), std::string::npos) << bars.back();
}

// The third of four files is held while the line is read: the install aide's call for it,
// its copy made ahead by a worker, or made in its turn on one processor. The line shows that
// file, beside the bar of the two before it, until the hold is let go.
TEST_F(TerminalRun, ProgressLineShowsTheFileThatIsHeld) {
    const std::filesystem::path release = dir.path() / "release";
    // Holds the source file c.dat in the two copy cases until the release file exists. The install
    // aide case leaves this out and is held by the file "hold" written below.
    const std::map<std::string, std::string> heldSource = {
        {"LD_PRELOAD", HOLD_SOURCE_SHIM_PATH},
        {"ASAN_OPTIONS", "verify_asan_link_order=0"},
        {"QELP_SOURCE_FOLDER", (work / "data").string()},
        {"QELP_HOLD_SOURCE", "c.dat"},
        {"QELP_HOLD_RELEASE", release.string()}};
    struct Case {
        const char* what;
        const char* folder;
        const char* extension;
        const char* keyword;
        std::map<std::string, std::string> environment;
        std::function<bool()> prepare;
    };
    // The two copy cases differ just in prepare, which runs in the child before the program and so
    // leaves the test's own process as it is.
    const Case cases[] = {
        {"an install aide call", "apps", ".app", "-applicationpath", {}, {}},
        {"a copy made ahead", "data", ".dat", "-datapath", heldSource, {}},
        {"a copy made in its turn", "data", ".dat", "-datapath", heldSource, OnOneProcessor},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case must start without the traces of the one before: an old release file would let
        // the hold go at once, old calls could name c.app, and a c.dat already installed would
        // look like a copy made too early.
        std::filesystem::remove(release);
        std::filesystem::remove(root / "calls");
        std::filesystem::remove_all(root / "JaneS" / "QELP");
        std::vector<std::string> names;
        for (const char* stem : {"a", "b", "c", "d"})
            names.push_back(stem + std::string(c.extension));
        const std::string pattern = Files(c.folder, names, c.extension);
        // Written in every case, but it names c.app, which exists in the first case alone.
        WriteFile(root / "hold", "INSTAIDE.dll 103 c.app\n");
        PtyOptions options;
        options.nColumns = 200;
        options.environment = c.environment;
        options.prepare = c.prepare;
        auto run = Start({"-username", "Jane", "-progress", c.keyword, pattern}, options);
        const std::string held = (work / c.folder / names[2]).string();
        // What the checks need is collected while the file is still held: the call list and the
        // destination are looked at before the hold is let go, as afterwards both may change at
        // any moment. The results are judged after the release.
        const bool bShown = run->WaitFor(held);
        const std::string calls = Calls();
        const bool bPlaced = std::filesystem::exists(Destination() + names[2]);
        std::filesystem::remove(root / "hold");
        WriteFile(release, "");
        EXPECT_TRUE(bShown) << "never shown while held:\n" << run->Screen();
        EXPECT_EQ(calls.find("c.app"), std::string::npos) << "shown after the call:\n" << calls;
        EXPECT_FALSE(bPlaced) << "shown after the copy";
        // Nothing was read from the terminal since WaitFor returned, so this is still the screen
        // as it was during the hold.
        const std::vector<std::string> bars = BarDrawings(run->Screen());
        ASSERT_FALSE(bars.empty()) << run->Screen();
        EXPECT_NE(bars.back().find(held), std::string::npos) << bars.back();
        // For the third of four files the bar stands at 66, not at 50: two thirds of 100, cut to a
        // whole number.
        EXPECT_NE(bars.back().find(" 66%"), std::string::npos) << bars.back();
        // The hold delays the run but loses nothing; all four files are counted.
        EXPECT_EQ(run->Finish(), 4) << run->Screen();
    }
}

TEST_F(TerminalRun, MessageBoxGoesBelowTheProgressLine) {
    // The -3 given here is the error code expected in the warning below.
    WriteFile(root / "faults", "HSAPI.dll 109 -3\n");
    const std::string data = Files("D", {"a.dat"}, ".dat");
    PtyOptions options;
    options.nColumns = 200;
    auto run =
        Start({"-username", "Jane", "-progress", "-restarthotsync", "-datapath", data}, options);
    ASSERT_TRUE(run->WaitFor(kPressEnter)) << run->Screen();
    const std::string& screen = run->Screen();
    // The match starts with the erase sequence that ends a drawing, followed by a line end: the
    // bar stays on its own line and the box begins on the next.
    const std::size_t warning = screen.find(
        "\x1b[K\r\nQELPcopy: warning: Could not restart the HotSync Manager, error code -3\r\n" +
        kPressEnter);
    ASSERT_NE(warning, std::string::npos) << screen;
    // Just the screen before the box is searched, so a drawing made after it could not pass for
    // the last state.
    const std::vector<std::string> bars = BarDrawings(screen.substr(0, warning));
    ASSERT_FALSE(bars.empty()) << screen;
    EXPECT_NE(bars.back().find("Restarting HotSync Manager..."), std::string::npos)
        << "the last state is drawn before the box: " << bars.back();
    ExpectTerminalAsFound(*run); // what is typed at the box shows
    run->Type(kEnter);
    // The failed restart is a warning: the one file was installed and still counts.
    EXPECT_EQ(run->Finish(), 1) << run->Screen();
    EXPECT_NE(Log().find("Could not restart the HotSync Manager, error code -3\r\nQELPcopy: Done"),
              std::string::npos)
        << Log();
}

TEST_F(TerminalRun, WhatWasTypedWhileTheProgressLineWasUpAnswersNothing) {
    // The folder is empty and the pattern matches nothing, so the run goes straight to the
    // warning.
    std::filesystem::create_directories(work / "D");
    PtyOptions options;
    // This Enter is in the terminal from the start. If it were kept, it would answer the box
    // before anyone could read it.
    options.typedAhead = kEnter;
    auto run = Start({"-username", "Jane", "-progress", "-datapath", "D/*.none"}, options);
    ASSERT_TRUE(run->WaitFor("QELPcopy: warning: There were no files found to be copied for "
                             "user Jane\r\n" +
                             kPressEnter))
        << run->Screen();
    // If the early Enter had answered the box, the program would have run to its end and this
    // would be false.
    EXPECT_TRUE(run->WaitsForInput()) << "the Enter typed before was discarded";
    run->Type(kEnter);
    EXPECT_EQ(run->Finish(), 0) << run->Screen();
    ExpectTerminalAsFound(*run);
}

TEST_F(TerminalRun, DumbTerminalGetsNoEscapeSequences) {
    const std::string data = Files("D", {"a.dat", "b.dat"}, ".dat");
    PtyOptions options;
    // A terminal of this kind knows no erase sequence, so the program has to clear its line by
    // other means.
    options.term = "dumb";
    options.nColumns = 200;
    auto run = Start({"-username", "Jane", "-progress", "-datapath", data}, options);
    EXPECT_EQ(run->Finish(), 2) << run->Screen();
    const std::string& screen = run->Screen();
    EXPECT_EQ(screen.find('\x1b'), std::string::npos) << screen;
    ASSERT_FALSE(BarDrawings(screen).empty()) << screen;
    const std::vector<std::string> drawings = Drawings(screen);
    ASSERT_GE(drawings.size(), 2u);
    EXPECT_EQ(drawings[drawings.size() - 1], "") << "back at the line's start";
    // The line is cleared by writing blanks over it between two carriage returns: "\rabc\r   \r"
    // splits into "abc", three blanks and an empty drawing, so the blanks are the last but one.
    // They must be as wide as the last bar, or part of it would stay visible.
    const std::string& blanks = drawings[drawings.size() - 2];
    EXPECT_EQ(blanks, std::string(terminal::DisplayWidth(BarDrawings(screen).back()), ' '))
        << "the line is blanked out";
}

// ---- Which form is used

TEST_F(TerminalRun, InputThatIsNoTerminalIsAnsweredAtOnce) {
    WriteFile(work / "L", "Terms\n");
    PtyOptions options;
    // Standard error is still the terminal, which is why the message is looked for on the screen.
    options.bInputFromNull = true;
    auto run = Start({"-licensepath", "L", "-username", "Jane"}, options);
    EXPECT_EQ(run->Finish(), 0) << run->Screen();
    EXPECT_NE(run->Screen().find("Terms of Agreement: needs a window or a terminal"),
              std::string::npos)
        << run->Screen();
    // With nobody to ask, the agreement counts as refused, not as accepted.
    EXPECT_EQ(Log(), LogOf({"LicenseFile: L", "License: Rejected", "QELPcopy aborted"}));
}

TEST_F(TerminalRun, ErrorOutputThatIsNoTerminalIsAnsweredAtOnce) {
    WriteFile(work / "L", "Terms\n");
    PtyOptions options;
    // Now the input is a terminal but the place for the questions is not. The message goes to
    // standard error, here the pipe, so it turns up in Out and no prompt may appear on the screen.
    options.bErrorToPipe = true;
    auto run = Start({"-licensepath", "L", "-username", "Jane"}, options);
    EXPECT_EQ(run->Finish(), 0) << run->Screen();
    EXPECT_NE(run->Out().find("Terms of Agreement: needs a window or a terminal"),
              std::string::npos)
        << run->Out();
    EXPECT_EQ(run->Screen().find(kAgreementPrompt), std::string::npos);
}

// ---- Texts from outside and a run cut short

// A user's name, the agreement's text and a message that hold terminal commands show them as
// "?" and send none; the text's lines and tabs stay.
TEST_F(TerminalRun, CommandsInTextsNeverReachTheTerminal) {
    WriteFile(root / "users", "1\tJaneS\tJane\x1b]0;title\x07\x1b[2J\n2\tJohnS\tJohn\rSmith\n");
    // The carriage return in the middle of a line becomes "?", while the one before the line end
    // belongs to it and stays out of sight. The tab is kept and the delete character is replaced.
    WriteFile(work / "L", "Terms\x1b[2J\tand\rmore\r\nSecond\x7f\n");
    // The readme's name carries a command too. No such file exists, so the name comes up in the
    // warning.
    auto run = Start({"-licensepath", "L", "-readmepath", "gone\x1b[31m.txt"});
    ASSERT_TRUE(run->WaitFor(kAgreementPrompt)) << run->Screen();
    EXPECT_NE(Lines(run->Screen()).find("Terms?[2J\tand?more\nSecond?\n\n" + kAgreementPrompt),
              std::string::npos)
        << run->Screen();
    run->Type(std::string("I Agree") + kEnter);
    ASSERT_TRUE(run->WaitFor(kPickerPrompt)) << run->Screen();
    EXPECT_NE(Lines(run->Screen()).find("  1. Jane?]0;title??[2J\n  2. John?Smith\n"),
              std::string::npos)
        << run->Screen();
    run->Type(std::string("1") + kEnter);
    ASSERT_TRUE(run->WaitFor("QELPcopy: warning: Could not open the installation instructions "
                             "file gone?[31m.txt\r\n" +
                             kPressEnter))
        << run->Screen();
    run->Type(kEnter);
    EXPECT_EQ(run->Finish(), 0) << run->Screen();
    // Searches everything the terminal got during the run, so a command that slipped through in
    // any of the dialogs is caught, not just in the places checked above.
    for (const char* command : {"\x1b]", "\x1b[2J", "\x1b[31m", "\x07", "\x7f"})
        EXPECT_EQ(run->Screen().find(command), std::string::npos)
            << testing::PrintToString(command);
}

// Killed while the notes wait for Finish, the run leaves every line it had written.
TEST_F(TerminalRun, KilledAtTheNotesTheLogHoldsEveryLineSoFar) {
    WriteFile(work / "R", "Read me\n");
    const std::string data = Files("D", {"one.dat", "two.dat"}, ".dat");
    auto run = Start({"-username", "Jane", "-datapath", data, "-readmepath", "R"});
    ASSERT_TRUE(run->WaitFor(kNotesPrompt)) << run->Screen();
    // SIGKILL cannot be caught, so the program gets no chance to write out lines it still holds in
    // memory; whatever the log shows was written before.
    run->Signal(SIGKILL);
    // Ended by a signal, the program has no exit status, for which Finish gives -1.
    EXPECT_EQ(run->Finish(), -1);
    // The last entry brings its own line end: the line for two.dat must be complete in the file,
    // too. There is no ReadmeFile or QELPcopy line, as the notes were still open.
    EXPECT_EQ(Log(), LogOf({"UserName: Jane", "UserPath: " + Destination("JaneS"),
                            "DataSource: " + data, "DataDestination: " + Destination("JaneS"),
                            "DataFile: one.dat", "DataFile: two.dat\r\n"}));
}

} // namespace
