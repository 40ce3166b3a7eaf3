// The terminal backend in a child process at a pseudo-terminal, driven through the window
// model with dialogs of the test's own: the generic rules of what is offered and answered,
// and the terminal's mode while the progress line is up and on every way out of it.
#include "platform/Dialog.h"
#include "platform/Resource.h"
#include "platform/WinUser.h"
#include "platform/WindowBackend.h"
#include "platform/terminal/TerminalBackend.h"
#include "tests/terminal/PtyRun.h"

#include <gtest/gtest.h>

#include <csignal>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

constexpr UINT kStatusID = 200;
constexpr int kStatusText = 201;
constexpr int kStatusBar = 202;
constexpr UINT kAskID = 300;
constexpr int kLater = 301;
constexpr UINT kInformID = 400;

// The bar stands before the text here, yet the tests expect the text first on the progress line,
// so template order is not the line's order. The disabled Watermark must not appear between text
// and bar, nor between the bar and the erase after it.
constexpr DLGITEMTEMPLATEDATA kStatusItems[] = {
    {PROGRESS_CLASS, kStatusBar, "", 7, 20, 100, 10, WS_VISIBLE},
    {WC_STATIC, kStatusText, "", 7, 7, 100, 8, WS_VISIBLE},
    {WC_STATIC, 203, "Watermark", 7, 40, 100, 8, WS_VISIBLE | WS_DISABLED},
};
// Two buttons must not be offered: Later is visible but disabled, Hidden lacks WS_VISIBLE. The
// question stands last in the template, though the test expects it above the prompt.
constexpr DLGITEMTEMPLATEDATA kAskItems[] = {
    {WC_BUTTON, IDOK, "&Yes", 10, 50, 40, 14, WS_VISIBLE},
    {WC_BUTTON, kLater, "Later", 60, 50, 40, 14, WS_VISIBLE | WS_DISABLED},
    {WC_BUTTON, 302, "Hidden", 110, 50, 40, 14, 0},
    {WC_BUTTON, IDCANCEL, "No", 160, 50, 40, 14, WS_VISIBLE},
    {WC_STATIC, IDC_STATIC, "Go on?", 10, 10, 100, 8, WS_VISIBLE},
};
// IDOK is the only button, so there is no choice to cancel: an empty answer has to give IDOK here,
// not IDCANCEL as with kAskItems.
constexpr DLGITEMTEMPLATEDATA kInformItems[] = {
    {WC_BUTTON, IDOK, "Close", 10, 80, 40, 14, WS_VISIBLE},
    {WC_EDIT, 401, "One\r\nTwo", 10, 10, 100, 60, WS_VISIBLE | ES_MULTILINE | ES_READONLY},
};
constexpr DLGTEMPLATEDATA kDialogs[] = {
    {kStatusID, 0, 0, 120, 60, WS_POPUP | WS_CAPTION, "Working", "", 8, kStatusItems},
    {kAskID, 0, 0, 220, 70, WS_POPUP | WS_CAPTION, "Question", "", 8, kAskItems},
    {kInformID, 0, 0, 120, 100, WS_POPUP | WS_CAPTION, "Note", "", 8, kInformItems},
};

} // namespace

// Kept between two unnamed namespaces rather than inside one, where the name could not be seen by
// other source files.
const AFX_RESOURCES afxResources = {kDialogs, {}};

namespace {

// Single bytes between the test and its child, each way.
class CSync {
public:
    // Must be constructed before the CPtyRun, so that the child process inherits both pipes. If a
    // pipe cannot be made, the -1 makes poll skip the descriptor, and Heard returns false once its
    // time is up.
    CSync() {
        if (::pipe(m_toParent) != 0 || ::pipe(m_toChild) != 0)
            m_toParent[0] = -1;
    }
    // In the tests the CPtyRun is declared later and so destroyed first: the child is gone before
    // the test closes its ends.
    ~CSync() {
        for (const int fd : {m_toParent[0], m_toParent[1], m_toChild[0], m_toChild[1]})
            ::close(fd);
    }
    CSync(const CSync&) = delete;
    CSync& operator=(const CSync&) = delete;

    // In the child.
    void Tell(char ch) { (void)!::write(m_toParent[1], &ch, 1); }
    void Await() {
        char ch = 0;
        // A signal only restarts the read. There is no time limit here; a child left waiting is
        // ended by CPtyRun.
        while (::read(m_toChild[0], &ch, 1) < 0 && errno == EINTR) {
        }
    }
    // In the test.
    bool Heard(char expected) {
        // The test holds a write end of this pipe too, so a child that dies causes no end of file;
        // only the 20 seconds end the wait then. A byte other than the expected one is consumed
        // and gives false.
        pollfd wait{m_toParent[0], POLLIN, 0};
        char ch = 0;
        return ::poll(&wait, 1, 20000) == 1 && ::read(m_toParent[0], &ch, 1) == 1 && ch == expected;
    }
    // The byte stays in the pipe until read, so a Go sent before the child reaches Await is not
    // lost. The negation before the cast is there because GCC warns about an ignored write result
    // even under a plain cast to void.
    void Go() { (void)!::write(m_toChild[1], "g", 1); }

private:
    int m_toParent[2] = {-1, -1};
    int m_toChild[2] = {-1, -1};
};

// Runs body with the terminal backend in use, then removes the backend as the end of the
// program does.
int WithTerminal(const std::function<int()>& body) {
    std::unique_ptr<CWindowBackend> backend = CreateTerminalBackend();
    // 99 is none of the results the tests expect, so a missing backend shows up as a wrong exit
    // status.
    if (!backend)
        return 99;
    AfxSetBackend(std::move(backend));
    const int nResult = body();
    // The dialogs are local to body and already destroyed here, so none of them outlives the
    // backend.
    AfxSetBackend(nullptr);
    return nResult;
}

// In the child: waits (bounded) until a whole typed line is in the terminal's input.
void AwaitTypedLine() {
    // The terminal still collects whole lines, so FIONREAD reports 0 until Enter arrives: "abc"
    // alone counts nothing, "abc" with Enter counts 4 bytes. The bytes are not consumed. After
    // about 20 seconds it returns without a line.
    for (int nTries = 0; nTries < 20000; ++nTries) {
        int nWaiting = 0;
        if (::ioctl(0, FIONREAD, &nWaiting) == 0 && nWaiting > 0)
            return;
        ::usleep(1000);
    }
}

bool EchoIsOn(const CPtyRun& run) {
    return (run.Mode().c_lflag & ECHO) != 0;
}

// Swallows the cancel, so that an empty answer does not end the dialog.
class CStubbornDialog : public CDialog {
public:
    CStubbornDialog() : CDialog(kAskID) {}
    void OnCancel() override {}
};

TEST(TerminalBackend, EchoIsOffOnlyWhileTheProgressLineIsUp) {
    CSync sync;
    CPtyRun run(
        [&sync] {
            return WithTerminal([&sync] {
                CDialog status(kStatusID);
                status.Create(kStatusID);
                status.ShowWindow(SW_SHOW);
                status.GetDlgItem(kStatusText)->SetWindowText("copying");
                sync.Tell('R');
                sync.Await();
                // What was typed meanwhile is in the terminal's input before the line goes.
                AwaitTypedLine();
                // Had the line gone before the typing arrived, "abc" would have been echoed or
                // taken as the answer to the box below.
                status.DestroyWindow();
                sync.Tell('D');
                // Holds the child between the progress line and the box, so that the test sees the
                // mode the line left and not one set for the box.
                sync.Await();
                AfxGetBackend().MessageBox("Done", "Setup", MB_OK);
                return 0;
            });
        },
        {});
    ASSERT_TRUE(sync.Heard('R'));
    EXPECT_FALSE(EchoIsOn(run));
    EXPECT_NE(run.Mode().c_lflag & ICANON, 0u) << "only the echo is off";
    run.Type("abc\r");
    sync.Go();
    ASSERT_TRUE(sync.Heard('D'));
    EXPECT_TRUE(EchoIsOn(run));
    sync.Go();
    ASSERT_TRUE(run.WaitFor("Setup: Done\r\nPress Enter to continue")) << run.Screen();
    EXPECT_TRUE(run.WaitsForInput()) << "what was typed unseen answers nothing";
    run.Type("\r");
    EXPECT_EQ(run.Finish(), 0) << run.Screen();
    EXPECT_EQ(run.Screen().find("abc"), std::string::npos) << "typing does not break the line";
    // At 0% all 20 cells are dashes, and the number is padded to three places. The first erase
    // clears the rest of the line after the drawing, the carriage return and second erase remove
    // the line itself.
    EXPECT_NE(run.Screen().find("copying  [--------------------]   0%\x1b[K\r\x1b[K"),
              std::string::npos)
        << run.Screen();
}

TEST(TerminalBackend, SignalThatEndsTheProgramGivesTheEchoBack) {
    // The empty string stands for SIGTERM sent to the process. "\x03" is typed instead, which
    // works only while the terminal still turns Ctrl-C into SIGINT.
    for (const char* keys : {"", "\x03"}) {
        CSync sync;
        CPtyRun run(
            [&sync] {
                return WithTerminal([&sync] {
                    CDialog status(kStatusID);
                    status.Create(kStatusID);
                    status.ShowWindow(SW_SHOW);
                    sync.Tell('R');
                    // No Go ever comes: the child sits here until the signal ends it.
                    sync.Await();
                    return 0;
                });
            },
            {});
        ASSERT_TRUE(sync.Heard('R'));
        EXPECT_FALSE(EchoIsOn(run));
        if (*keys != '\0')
            run.Type(keys); // Ctrl-C: SIGINT
        else
            run.Signal(SIGTERM);
        // -1 also covers a program killed after the patience ran out, but such a kill cannot be
        // handled and would leave the echo off, which the next check catches.
        EXPECT_EQ(run.Finish(), -1) << "ended by the signal";
        EXPECT_TRUE(EchoIsOn(run)) << (*keys != '\0' ? "SIGINT" : "SIGTERM");
    }
}

TEST(TerminalBackend, ProgressLineShowsTheLastStateWhileTheProgramIsBusy) {
    CSync sync;
    CPtyRun run(
        [&sync] {
            return WithTerminal([&sync] {
                CDialog status(kStatusID);
                status.Create(kStatusID);
                status.ShowWindow(SW_SHOW);
                CWnd* pText = status.GetDlgItem(kStatusText);
                pText->SetWindowText("first");
                pText->SetWindowText("second");
                // 42% of 20 cells is 8.4, drawn as 8 filled and 12 empty cells.
                SendMessageA(status.GetDlgItem(kStatusBar)->GetSafeHwnd(), PBM_SETPOS, 42, 0);
                // No call reaches the backend until Go, so the state set last has to get onto the
                // terminal without one.
                sync.Await(); // busy: nothing more changes for a while
                status.ShowWindow(SW_HIDE);
                sync.Tell('H');
                sync.Await();
                return 0;
            });
        },
        {});
    EXPECT_TRUE(run.WaitFor("second  [########------------]  42%\x1b[K")) << run.Screen();
    sync.Go();
    ASSERT_TRUE(sync.Heard('H'));
    // WaitFor looks only past the 42% drawing already matched, so this erase must be a new one.
    // The window is hidden but not destroyed, and the echo must be back all the same.
    EXPECT_TRUE(run.WaitFor("\r\x1b[K")) << "hiding the window erases the line";
    EXPECT_TRUE(EchoIsOn(run));
    sync.Go();
    EXPECT_EQ(run.Finish(), 0);
}

TEST(TerminalBackend, MessageBoxUsesTheCaptionGiven) {
    CPtyRun run(
        [] {
            return WithTerminal([] {
                AfxGetBackend().MessageBox("Disk full", "Setup", MB_ICONERROR);
                AfxGetBackend().MessageBox("Low space", "Setup", MB_ICONWARNING);
                return AfxGetBackend().MessageBox("Plain", "Other", MB_OK);
            });
        },
        {});
    ASSERT_TRUE(run.WaitFor("Setup: error: Disk full\r\nPress Enter to continue"));
    // A box has no choice to make, so any line acknowledges it, not just an empty one.
    run.Type("anything\r");
    ASSERT_TRUE(run.WaitFor("Setup: warning: Low space\r\nPress Enter to continue"));
    run.Type("\r");
    ASSERT_TRUE(run.WaitFor("Other: Plain\r\nPress Enter to continue"));
    run.Type("\r");
    EXPECT_EQ(run.Finish(), IDOK);
}

TEST(TerminalBackend, PromptOffersTheVisibleEnabledButtonsInTemplateOrder) {
    // DoModal's result becomes the child's exit status, which Finish returns.
    CPtyRun run([] { return WithTerminal([] { return CDialog(kAskID).DoModal(); }); }, {});
    ASSERT_TRUE(run.WaitFor("Question\r\n========\r\nGo on?\r\n\r\n[Yes] [No] > ")) << run.Screen();
    // Matches the disabled button's label but for letter case, so only its being greyed can cause
    // the refusal.
    run.Type("later\r");
    ASSERT_TRUE(run.WaitFor("Please type Yes or No (Enter alone cancels).\r\n[Yes] [No] > "))
        << "a greyed button is not offered";
    run.Type("hidden\r");
    ASSERT_TRUE(run.WaitFor("[Yes] [No] > ")) << "nor is a hidden one";
    run.Type("&yes\r");
    ASSERT_TRUE(run.WaitFor("[Yes] [No] > ")) << "the mark is no part of the answer";
    run.Type("YES\r");
    EXPECT_EQ(run.Finish(), IDOK) << run.Screen();
}

TEST(TerminalBackend, EmptyAnswerOrEndOfInputCancelsADialogWithAChoice) {
    for (const char* keys : {"\r", "\x04"}) {
        CPtyRun run([] { return WithTerminal([] { return CDialog(kAskID).DoModal(); }); }, {});
        ASSERT_TRUE(run.WaitFor("[Yes] [No] > "));
        // At the start of a line Ctrl-D makes the program's read return 0 bytes, the end of input;
        // Enter gives an empty line. Both must choose IDCANCEL.
        run.Type(keys);
        EXPECT_EQ(run.Finish(), IDCANCEL);
    }
}

TEST(TerminalBackend, DialogThatOnlyInformsIsAcknowledgedByAnEmptyAnswerOrEndOfInput) {
    for (const char* keys : {"\r", "\x04"}) {
        CPtyRun run([] { return WithTerminal([] { return CDialog(kInformID).DoModal(); }); }, {});
        ASSERT_TRUE(run.WaitFor("Note\r\n====\r\nOne\r\nTwo\r\n\r\n[Close] > ")) << run.Screen();
        run.Type(keys);
        EXPECT_EQ(run.Finish(), IDOK);
    }
}

TEST(TerminalBackend, ClosedInputEndsTheQuestionEvenWhenCancelDoesNot) {
    CPtyRun run([] { return WithTerminal([] { return CStubbornDialog().DoModal(); }); }, {});
    ASSERT_TRUE(run.WaitFor("[Yes] [No] > "));
    run.Type("\r");
    ASSERT_TRUE(run.WaitFor("[Yes] [No] > ")) << "an empty answer that ends nothing asks again";
    // Asking again after the end of input could go on forever, so DoModal has to return although
    // OnCancel ended nothing.
    run.Type("\x04");
    EXPECT_EQ(run.Finish(), IDCANCEL) << "the return without an end counts as IDCANCEL";
}

} // namespace
