#include "tests/ui/DialogFixture.h"
#include "ui/NotesDlg.h"
#include "ui/res/resource.h"

namespace {

class NotesDlg : public DialogFixture {
protected:
    // Shows the file in the given mode; the script sees the dialog while it is up.
    int Show(const std::string& path, bool agreement, CScriptedBackend::Script script = {}) {
        if (script)
            ui->Queue(std::move(script));
        CNotesDlg dlg(nullptr);
        dlg.m_strFilePath = path.c_str();
        dlg.m_bAgreement = agreement ? TRUE : FALSE;
        return dlg.DoModal();
    }

    std::string File(const std::string& bytes) {
        WriteFile(dir.path() / "text.txt", bytes);
        return dir / "text.txt";
    }
};

TEST_F(NotesDlg, AgreementShowsItsButtonsAndCaption) {
    Show(File("Terms\n"), true, [](CScriptedDialog& d) {
        EXPECT_EQ(d.Caption(), "Terms of Agreement");
        EXPECT_TRUE(d.IsVisible(IDC_AGREE));
        EXPECT_TRUE(d.IsVisible(IDC_QUIT));
        EXPECT_FALSE(d.IsVisible(IDOK));
        EXPECT_EQ(d.Text(IDC_NOTESTEXT), "Terms\r\n");
        d.Click(IDC_AGREE);
    });
}

TEST_F(NotesDlg, NotesKeepTheTemplateCaptionAndFinish) {
    Show(File("Notes\n"), false, [](CScriptedDialog& d) {
        EXPECT_EQ(d.Caption(), "Installation Notes");
        EXPECT_FALSE(d.IsVisible(IDC_AGREE));
        EXPECT_FALSE(d.IsVisible(IDC_QUIT));
        EXPECT_TRUE(d.IsVisible(IDOK));
        d.Click(IDOK);
    });
}

TEST_F(NotesDlg, EachWayOutGivesItsResult) {
    struct Case {
        const char* what;
        bool agreement;
        void (*act)(CScriptedDialog&);
        int want;
    };
    const Case cases[] = {
        {"I Agree", true, [](CScriptedDialog& d) { d.Click(IDC_AGREE); }, IDOK},
        {"Quit", true, [](CScriptedDialog& d) { d.Click(IDC_QUIT); }, IDCANCEL},
        {"Escape on the agreement", true, [](CScriptedDialog& d) { d.Escape(); }, IDCANCEL},
        {"hidden Finish cannot be clicked", true, [](CScriptedDialog& d) { d.Click(IDOK); },
         IDCANCEL},
        {"Finish", false, [](CScriptedDialog& d) { d.Click(IDOK); }, IDOK},
        {"Enter on the notes", false, [](CScriptedDialog& d) { d.Enter(); }, IDOK},
        {"Escape on the notes", false, [](CScriptedDialog& d) { d.Escape(); }, IDCANCEL},
        {"hidden I Agree cannot be clicked", false, [](CScriptedDialog& d) { d.Click(IDC_AGREE); },
         IDCANCEL},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Show(File("text\n"), c.agreement, c.act), c.want) << c.what;
}

TEST_F(NotesDlg, FileIsReadInTextMode) {
    struct Case {
        const char* what;
        std::string bytes;
        std::string shown;
    };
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
    };
    for (const Case& c : cases) {
        std::string shown;
        Show(File(c.bytes), false, [&shown](CScriptedDialog& d) {
            shown = d.Text(IDC_NOTESTEXT);
            d.Click(IDOK);
        });
        EXPECT_EQ(shown, c.shown) << c.what;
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
    const Case cases[] = {
        {true, missing, "Could not open the license file " + missing},
        {false, missing, "Could not open the installation instructions file " + missing},
        {true, folder, "Could not open the license file " + folder},
        {false, "", "Could not open the installation instructions file "},
    };
    for (const Case& c : cases) {
        ui->boxes.clear();
        EXPECT_EQ(Show(c.path, c.agreement), IDCANCEL) << c.warning;
        ASSERT_EQ(ui->boxes.size(), 1u) << c.warning;
        EXPECT_EQ(ui->boxes[0].text, c.warning);
        EXPECT_EQ(ui->boxes[0].caption, "QELPcopy");
        EXPECT_EQ(ui->boxes[0].type, MB_OK | MB_ICONEXCLAMATION);
    }
    EXPECT_EQ(ui->nUnscripted, 0) << "a dialog was shown for a file that cannot be read";
}

} // namespace
