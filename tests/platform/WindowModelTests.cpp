// Dialogs, controls and messages of the window model, through the scripted backend and
// templates of the test's own.
#include "platform/DataExchange.h"
#include "platform/Dialog.h"
#include "platform/MessageBox.h"
#include "platform/Resource.h"
#include "platform/WinUser.h"
#include "platform/noninteractive/NonInteractiveBackend.h"
#include "platform/scripted/ScriptedBackend.h"

#include <gtest/gtest.h>

namespace {

// Runs dialogs built from the templates below through a backend that needs no screen, then checks
// their results and what the backend recorded. A test queues a callback, DoModal runs it while the
// dialog is up, and the callback plays the user by clicking, selecting and reading rows. Windows,
// messages and boxes leave entries in the backend that the test reads afterwards. The last test
// puts the non-interactive backend in place instead and compares standard output and standard
// error.
constexpr UINT kTestDialog = 7;
constexpr int kList = 100;
constexpr int kPlainList = 101;
constexpr int kBar = 102;
constexpr int kApply = 103;

// The two lists differ only in their styles: LBS_SORT makes the first order its rows, while the
// second keeps them as they were added.
constexpr DLGITEMTEMPLATEDATA kItems[] = {
    {WC_BUTTON, IDOK, "OK", 0, 0, 10, 10, WS_VISIBLE | BS_DEFPUSHBUTTON},
    {WC_BUTTON, IDCANCEL, "Cancel", 0, 0, 10, 10, WS_VISIBLE},
    {WC_BUTTON, kApply, "Apply", 0, 0, 10, 10, WS_VISIBLE},
    {WC_LISTBOX, kList, nullptr, 0, 0, 10, 10, WS_VISIBLE | LBS_SORT | LBS_NOTIFY},
    {WC_LISTBOX, kPlainList, nullptr, 0, 0, 10, 10, WS_VISIBLE},
    {PROGRESS_CLASS, kBar, "Progress1", 0, 0, 10, 10, WS_VISIBLE},
};
constexpr UINT kInformDialog = 8;
constexpr UINT kAskDialog = 9;
// The disabled Cancel is what sets this dialog apart from the asking one below, where Cancel can
// be pressed; both have a default OK and a read-only text.
constexpr DLGITEMTEMPLATEDATA kInformItems[] = {
    {WC_BUTTON, IDOK, "Close", 0, 0, 10, 10, WS_VISIBLE | BS_DEFPUSHBUTTON},
    {WC_BUTTON, IDCANCEL, "Cancel", 0, 0, 10, 10, WS_VISIBLE | WS_DISABLED},
    {WC_EDIT, 104, "One\r\nTwo\r\n", 0, 0, 10, 10, WS_VISIBLE | ES_MULTILINE | ES_READONLY},
};
constexpr DLGITEMTEMPLATEDATA kAskItems[] = {
    {WC_BUTTON, IDOK, "OK", 0, 0, 10, 10, WS_VISIBLE | BS_DEFPUSHBUTTON},
    {WC_BUTTON, IDCANCEL, "Cancel", 0, 0, 10, 10, WS_VISIBLE},
    {WC_EDIT, 104, "Sure?\r\n", 0, 0, 10, 10, WS_VISIBLE | ES_MULTILINE | ES_READONLY},
};
constexpr DLGTEMPLATEDATA kDialogs[] = {
    {kTestDialog, 0, 0, 100, 50, WS_POPUP | WS_CAPTION, "Test", "MS Sans Serif", 10, kItems},
    {kInformDialog, 0, 0, 100, 50, WS_POPUP | WS_CAPTION, "Note", "MS Sans Serif", 10,
     kInformItems},
    {kAskDialog, 0, 0, 100, 50, WS_POPUP | WS_CAPTION, "Question", "MS Sans Serif", 10, kAskItems},
};
constexpr STRINGRESOURCE kStrings[] = {{AFX_IDS_APP_TITLE, "Tester"}};

} // namespace

// Stands outside the unnamed namespace, since a name in there could not be linked to from other
// translation units. The "Tester" string is the title expected later in the message box caption
// and on standard error.
const AFX_RESOURCES afxResources = {kDialogs, kStrings};

namespace {

class CTestDlg : public CDialog {
public:
    CTestDlg() : CDialog(kTestDialog) {}

    int nApplied = 0;
    bool bEndInInit = false;
    CString m_strChoice;
    std::vector<const char*> rows;

protected:
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        HWND hList = GetDlgItem(kList)->GetSafeHwnd();
        // The rows go in before UpdateData(FALSE), because that call selects the row matching
        // m_strChoice and would find none in an empty list.
        for (const char* row : rows)
            SendMessageA(hList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row));
        UpdateData(FALSE);
        // 42 is neither IDOK nor IDCANCEL, so a test that gets it knows the dialog ended here.
        if (bEndInInit)
            EndDialog(42);
        return TRUE;
    }
    void DoDataExchange(CDataExchange* pDX) override { DDX_LBString(pDX, kList, m_strChoice); }
    void OnApply() { ++nApplied; }

    DECLARE_MESSAGE_MAP()
};

// Naming CDialog as the base lets a command without an entry here, such as IDOK, go on to its map.
BEGIN_MESSAGE_MAP(CTestDlg, CDialog)
ON_BN_CLICKED(kApply, OnApply)
END_MESSAGE_MAP()

class WindowModel : public ::testing::Test {
protected:
    void SetUp() override {
        auto backend = std::make_unique<CScriptedBackend>();
        // The plain pointer is taken before the move gives the backend away; it is good only while
        // that backend stays installed. Each test gets a new one, so events and boxes start empty.
        ui = backend.get();
        AfxSetBackend(std::move(backend));
    }
    CScriptedBackend* ui = nullptr;
};

TEST_F(WindowModel, MessageMapsChainToTheBase) {
    CTestDlg dlg;
    // -1 would show that the script never ran, where 0 would mean clicks that reached no handler.
    int applied = -1;
    ui->Queue([&](CScriptedDialog& d) {
        d.Click(kApply);
        d.Click(kApply);
        applied = dlg.nApplied;
        EXPECT_FALSE(d.IsEnded());
        d.Click(IDOK); // CDialog's own entry
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(applied, 2);
}

TEST_F(WindowModel, EndingInOnInitDialogNeverShowsTheWindow) {
    CTestDlg dlg;
    dlg.bEndInInit = true;
    // Nothing is queued, and an unscripted dialog that reaches its modal loop returns IDCANCEL, so
    // 42 also shows that the loop was not entered.
    EXPECT_EQ(dlg.DoModal(), 42);
    EXPECT_EQ(ui->nUnscripted, 0);
    for (const auto& event : ui->events)
        EXPECT_NE(event.kind, CScriptedBackend::Event::Visibility);
}

TEST_F(WindowModel, ModalDialogIsShownAndRemoved) {
    CTestDlg dlg;
    EXPECT_EQ(dlg.DoModal(), IDCANCEL); // no script: walked away
    // An assertion rather than an expectation, as front() and back() on an empty list are
    // undefined.
    ASSERT_GE(ui->events.size(), 3u);
    EXPECT_EQ(ui->events.front().kind, CScriptedBackend::Event::Created);
    EXPECT_FALSE(ui->events.front().bVisible);
    EXPECT_EQ(ui->events.back().kind, CScriptedBackend::Event::Destroyed);
    EXPECT_EQ(dlg.m_hWnd, nullptr);
}

TEST_F(WindowModel, SortedListsIgnoreCaseAndPlainListsKeepOrder) {
    CTestDlg dlg;
    dlg.rows = {"zoe", "Adam", "bob", "adam"};
    std::vector<std::string> sorted, plain;
    ui->Queue([&](CScriptedDialog& d) {
        // OnInitDialog fills only the sorted list, so the plain one gets its rows here.
        HWND hPlain = dlg.GetDlgItem(kPlainList)->GetSafeHwnd();
        for (const char* row : {"zoe", "Adam"})
            SendMessageA(hPlain, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row));
        sorted = d.Rows(kList);
        plain = d.Rows(kPlainList);
        SendMessageA(hPlain, LB_RESETCONTENT, 0, 0);
        EXPECT_TRUE(d.Rows(kPlainList).empty());
    });
    dlg.DoModal();
    // "Adam" and "adam" are equal without case and stay in the order they were added.
    EXPECT_EQ(sorted, (std::vector<std::string>{"Adam", "adam", "bob", "zoe"}));
    EXPECT_EQ(plain, (std::vector<std::string>{"zoe", "Adam"}));
}

TEST_F(WindowModel, ListStringExchange) {
    struct Case {
        const char* member;
        int selected; // after moving the member into the list
    };
    // The member matches a row's beginning in either case: "BO" finds "bob" at 1, but "bobby" is
    // longer than the row and finds nothing.
    const Case cases[] = {{"", -1}, {"BO", 1}, {"adam", 0}, {"carl", -1}, {"bobby", -1}};
    for (const Case& c : cases) {
        CTestDlg dlg;
        dlg.rows = {"Adam", "bob"};
        dlg.m_strChoice = c.member;
        int selected = -2;
        ui->Queue([&](CScriptedDialog& d) {
            selected = d.Selection(kList);
            // Whatever was selected at first, OK copies row 1 back into the member, so every case
            // ends with "bob".
            d.SelectRow(kList, 1);
            d.Click(IDOK);
        });
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(selected, c.selected) << c.member;
        EXPECT_EQ(dlg.m_strChoice, "bob") << c.member;
    }
}

TEST_F(WindowModel, ProgressMessagesAreKeptAsSent) {
    CTestDlg dlg;
    ui->Queue([&](CScriptedDialog& d) {
        HWND hBar = dlg.GetDlgItem(kBar)->GetSafeHwnd();
        EXPECT_EQ(d.Text(kBar), "") << "a bar shows no template text";
        // The range travels as two 16-bit halves, so the upper limit is cut to 65535. The position
        // has a whole WPARAM to itself and stays 70000, even above that limit.
        SendMessageA(hBar, PBM_SETRANGE, 0, MAKELPARAM(0, 0xFFFFFFFFu));
        SendMessageA(hBar, PBM_SETPOS, 70000, 0);
        EXPECT_EQ(AfxWindowOf(hBar)->nUpper, 0xFFFFu);
        EXPECT_EQ(AfxWindowOf(hBar)->nPos, 70000u);
    });
    dlg.DoModal();
    std::vector<std::pair<UINT, WPARAM>> sent;
    for (const auto& e : ui->events) {
        if (e.kind == CScriptedBackend::Event::Message && e.nControlID == kBar)
            sent.emplace_back(e.message, e.wParam);
    }
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].first, PBM_SETRANGE);
    EXPECT_EQ(sent[1], (std::pair<UINT, WPARAM>{PBM_SETPOS, 70000}));
}

TEST_F(WindowModel, HandlesOfRemovedWindowsAreHarmless) {
    HWND hStale = nullptr;
    {
        CTestDlg dlg;
        // The handle is taken while the list exists; when it is used below, both the window and
        // its dialog object are gone.
        ui->Queue([&](CScriptedDialog&) { hStale = dlg.GetDlgItem(kList)->GetSafeHwnd(); });
        dlg.DoModal();
        EXPECT_EQ(dlg.GetDlgItem(kList), nullptr);
    }
    EXPECT_EQ(SendMessageA(hStale, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("x")), 0);
    EXPECT_FALSE(BringWindowToTop(hStale));
}

TEST_F(WindowModel, ModelessDialogLivesUntilDeleted) {
    auto* dlg = new CTestDlg;
    ASSERT_TRUE(dlg->Create(kTestDialog));
    dlg->ShowWindow(SW_SHOW);
    dlg->GetDlgItem(kApply)->SetWindowText("Apply now");
    EXPECT_EQ(ui->events.back().text, "Apply now");
    delete dlg;
    EXPECT_EQ(ui->events.back().kind, CScriptedBackend::Event::Destroyed);
}

TEST_F(WindowModel, MessageBoxesCarryTheApplicationTitle) {
    EXPECT_EQ(AfxMessageBox("Something failed", MB_ICONERROR), IDOK);
    ASSERT_EQ(ui->boxes.size(), 1u);
    EXPECT_EQ(ui->boxes[0].caption, "Tester");
    EXPECT_EQ(ui->boxes[0].type, MB_ICONERROR);
}

// With nobody to answer, a dialog that only informs is shown on standard output and
// acknowledged; one that asks, even with an OK button, is cancelled with a line that says so,
// or, when the windows of a named display failed, not shown at all (-1), which no caller
// takes for an answer.
TEST(NoPerson, AcknowledgesOnlyADialogThatOnlyInforms) {
    struct Case {
        NoPerson why;
        UINT nTemplate;
        int nResult;
        const char* out;
        const char* err;
    };
    const Case cases[] = {
        {NoPerson::NoneThere, kInformDialog, IDOK, "One\nTwo\n", ""},
        {NoPerson::NoneThere, kAskDialog, IDCANCEL, "",
         "Tester: Question: needs a window or a terminal to be answered\n"},
        {NoPerson::WindowsFailed, kInformDialog, IDOK, "One\nTwo\n", ""},
        {NoPerson::WindowsFailed, kAskDialog, -1, "",
         "Tester: Question: cannot be shown without the window module\n"},
    };
    for (const Case& c : cases) {
        AfxSetBackend(CreateNonInteractiveBackend(c.why));
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        // The results are captured into strings before any expectation runs, so a failure's own
        // message is not swallowed by the capture.
        const int nResult = CDialog(c.nTemplate).DoModal();
        const std::string out = testing::internal::GetCapturedStdout();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(nResult, c.nResult) << c.nTemplate;
        EXPECT_EQ(out, c.out) << c.nTemplate;
        EXPECT_EQ(err, c.err) << c.nTemplate;
    }
    // Takes the last case's backend out, so that it does not stay in place for later tests.
    AfxSetBackend(nullptr);
}

} // namespace
