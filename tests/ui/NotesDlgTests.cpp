/*
 * Runs the notes dialog in-process on the scripted backend and checks the controls and text it
 * shows and what DoModal returns. Show queues a script and runs the dialog modally; the script
 * fills a Seen record while the dialog is up and then answers it, so the assertions look at the
 * record after the dialog has ended. Readable texts come from File, which writes one fixed path
 * again for each case. The cases in which no dialog comes up look at the message boxes the backend
 * recorded instead.
 */
#include "tests/support/FileContent.h"
#include "tests/ui/DialogFixture.h"
#include "ui/NotesDlg.h"
#include "ui/res/resource.h"

namespace {

class NotesDlg : public DialogFixture {
protected:
    // What the dialog showed while it was up, and how it ended.
    struct Seen {
        bool bShown = false; // the dialog came up at all
        std::string caption;
        std::vector<int> buttons; // which of I Agree, Quit and Finish were visible
        std::string text;
        int result = 0;
    };

    // Shows the file in the given mode and answers it with act once it is up; without act
    // any dialog that comes up is cancelled. A dialog that never comes up leaves its script
    // queued for the next one, so each case stops the test when it was not shown.
    Seen Show(const std::string& path, bool agreement, void (*act)(CScriptedDialog&) = nullptr) {
        // The queued script writes into this local by reference, so it has to run inside the
        // DoModal call below, before Show returns.
        Seen seen;
        if (act != nullptr)
            ui->Queue([&seen, act](CScriptedDialog& d) {
                seen.bShown = true;
                seen.caption = d.Caption();
                // The order of the ids here is the order in Seen::buttons, and the tests compare
                // the vectors element by element: an agreement gives IDC_AGREE, then IDC_QUIT.
                for (const int nID : {IDC_AGREE, IDC_QUIT, IDOK}) {
                    if (d.IsVisible(nID))
                        seen.buttons.push_back(nID);
                }
                seen.text = d.Text(IDC_NOTESTEXT);
                // The answer comes last because it may end the dialog; caption, buttons and text
                // have to be read while the controls exist.
                act(d);
            });
        CNotesDlg dlg(nullptr);
        dlg.m_strFilePath = path.c_str();
        dlg.m_bAgreement = agreement ? TRUE : FALSE;
        seen.result = dlg.DoModal();
        return seen;
    }

    std::string File(const std::string& bytes) {
        // Each call overwrites the same text.txt, so a path returned earlier then names the new
        // content.
        WriteFile(dir.path() / "text.txt", bytes);
        return dir / "text.txt";
    }
};

// A named function because several tables use it. On the agreement, where IDOK is hidden, its
// click must have no effect.
void Finish(CScriptedDialog& d) {
    d.Click(IDOK);
}

TEST_F(NotesDlg, EachKindShowsItsCaptionButtonsAndText) {
    struct Case {
        bool agreement;
        std::string caption;
        std::vector<int> buttons;
        void (*act)(CScriptedDialog&);
    };
    const Case cases[] = {
        {true,
         "Terms of Agreement",
         {IDC_AGREE, IDC_QUIT},
         [](CScriptedDialog& d) { d.Click(IDC_AGREE); }},
        {false, "Installation Notes", {IDOK}, Finish},
    };
    for (const Case& c : cases) {
        const Seen seen = Show(File("Terms\n"), c.agreement, c.act);
        // Stops here when the script never ran, since the record would then hold only its defaults
        // and the script would still be queued.
        ASSERT_TRUE(seen.bShown) << c.caption;
        EXPECT_EQ(seen.caption, c.caption);
        EXPECT_EQ(seen.buttons, c.buttons) << c.caption;
        EXPECT_EQ(seen.text, "Terms\r\n") << c.caption;
        // I Agree has an id of its own, yet the dialog must end with IDOK, so both kinds report
        // acceptance by the same value.
        EXPECT_EQ(seen.result, IDOK) << c.caption;
    }
}

TEST_F(NotesDlg, EachWayOutGivesItsResult) {
    struct Case {
        const char* what;
        bool agreement;
        void (*act)(CScriptedDialog&);
        int want;
    };
    // The two hidden-button cases expect IDCANCEL: a click on a control that is not visible must
    // not count as acceptance, whichever mode hides it.
    const Case cases[] = {
        {"I Agree", true, [](CScriptedDialog& d) { d.Click(IDC_AGREE); }, IDOK},
        {"Quit", true, [](CScriptedDialog& d) { d.Click(IDC_QUIT); }, IDCANCEL},
        {"Escape on the agreement", true, [](CScriptedDialog& d) { d.Escape(); }, IDCANCEL},
        {"hidden Finish cannot be clicked", true, Finish, IDCANCEL},
        {"Finish", false, Finish, IDOK},
        {"Enter on the notes", false, [](CScriptedDialog& d) { d.Enter(); }, IDOK},
        {"Escape on the notes", false, [](CScriptedDialog& d) { d.Escape(); }, IDCANCEL},
        {"hidden I Agree cannot be clicked", false, [](CScriptedDialog& d) { d.Click(IDC_AGREE); },
         IDCANCEL},
    };
    for (const Case& c : cases) {
        const Seen seen = Show(File("text\n"), c.agreement, c.act);
        ASSERT_TRUE(seen.bShown) << c.what;
        EXPECT_EQ(seen.result, c.want) << c.what;
    }
}

TEST_F(NotesDlg, FileIsReadInTextMode) {
    struct Case {
        const char* what;
        std::string bytes;
        std::string shown;
    };
    // Text mode turns CR LF into LF and stops at Ctrl-Z (0x1A); the dialog then ends each line
    // with CR LF. So "one\ntw\x1Ao\nthree\n" is read as "one" and "tw" and shown as
    // "one\r\ntw\r\n". The NUL case passes its length, 23, because a plain literal would end at
    // the first NUL.
    const Case cases[] = {
        {"empty file", "", ""},
        {"CR LF lines", "one\r\ntwo\r\n", "one\r\ntwo\r\n"},
        {"last line without a line end", "one\r\ntwo", "one\r\ntwo\r\n"},
        {"bare LF lines", "one\ntwo\n", "one\r\ntwo\r\n"},
        {"empty lines", "\n\n", "\r\n\r\n"},
        {"Ctrl-Z ends the file", "one\ntw\x1Ao\nthree\n", "one\r\ntw\r\n"},
        {"a lone CR stays", "a\rb\n", "a\rb\r\n"},
        {"bytes above 0x7F as they are", "caf\xE9 \xC3\xA9\n", "caf\xE9 \xC3\xA9\r\n"},
        {"a long line stays one line", std::string(100000, 'x') + "\n",
         std::string(100000, 'x') + "\r\n"},
        {"a NUL byte shows as a space, and the lines after it are shown",
         std::string("I agree\0 to pay\n\0\0\nall\n", 23), "I agree  to pay\r\n  \r\nall\r\n"},
    };
    for (const Case& c : cases) {
        const Seen seen = Show(File(c.bytes), false, Finish);
        ASSERT_TRUE(seen.bShown) << c.what;
        EXPECT_EQ(seen.text, c.shown) << c.what;
        EXPECT_EQ(seen.result, IDOK) << c.what;
    }
}

// A dialog that cannot be put on the screen was answered by no one.
TEST_F(NotesDlg, DialogThatCannotBeShownIsNoAnswer) {
    for (const bool agreement : {true, false}) {
        // Show gets no act here, so it queues no script that would be left over for the next
        // round.
        ui->QueueUnshowable();
        // The result must be -1, not IDCANCEL, so that a failure to show the dialog can be told
        // from a user who declined.
        EXPECT_EQ(Show(File("text\n"), agreement).result, -1) << agreement;
        EXPECT_TRUE(ui->boxes.empty());
    }
}

TEST_F(NotesDlg, UnreadableFileWarnsAndCancelsWithoutShowing) {
    struct Case {
        bool agreement;
        std::string path;
        std::string warning;
    };
    const std::string missing = dir / "missing.txt";
    const std::string folder = dir.path().string();
    // The mode picks the wording and the path is appended as given, so the empty path leaves a
    // message that ends in a space. A folder exists but must be refused like a missing file.
    const Case cases[] = {
        {true, missing, "Could not open the license file " + missing},
        {false, missing, "Could not open the installation instructions file " + missing},
        {true, folder, "Could not open the license file " + folder},
        {false, "", "Could not open the installation instructions file "},
    };
    for (const Case& c : cases) {
        // The backend keeps its boxes from case to case; without this the count of one below would
        // hold for the first case only.
        ui->boxes.clear();
        EXPECT_EQ(Show(c.path, c.agreement).result, IDCANCEL) << c.warning;
        ASSERT_EQ(ui->boxes.size(), 1u) << c.warning;
        EXPECT_EQ(ui->boxes[0].text, c.warning);
        EXPECT_EQ(ui->boxes[0].caption, "QELPcopy");
        EXPECT_EQ(ui->boxes[0].type, MB_OK | MB_ICONEXCLAMATION);
    }
    // Checked once for all the cases: Show queued no script, so a dialog that came up would have
    // been an unscripted one.
    EXPECT_EQ(ui->nUnscripted, 0) << "a dialog was shown for a file that cannot be read";
}

} // namespace
