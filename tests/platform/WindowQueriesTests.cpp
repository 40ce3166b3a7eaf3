// The rules every backend reads a window by, on windows of the model built by hand.
#include "platform/PlainLines.h"
#include "platform/WindowQueries.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace {

// Raw styles the layer gives no name to.
constexpr DWORD kAutoCheckBox = 0x0003;
// Its value 0x000D has the bit of BS_DEFPUSHBUTTON (0x0001) set, as does 0x0003 above, so a test
// of that single bit would take both for default buttons.
constexpr DWORD kDefSplitButton = 0x000D;

// An aggregate, so that a case can list its controls in braces; text comes last because it alone
// may be left out.
struct Control {
    AfxWindowKind kind;
    int nID;
    DWORD dwStyle;
    const char* text = "";
};

// The dialog owns its controls through children, while each control points back through a plain
// parent pointer. The result must therefore outlive any control taken from it.
std::unique_ptr<AfxWindow> Dialog(std::initializer_list<Control> controls) {
    auto hDlg = std::make_unique<AfxWindow>();
    hDlg->kind = AfxWindowKind::Dialog;
    hDlg->nID = 131;
    for (const Control& control : controls) {
        auto hCtl = std::make_unique<AfxWindow>();
        hCtl->kind = control.kind;
        hCtl->nID = control.nID;
        // WS_CHILD is added here, so a style of 0 in a case means a hidden, enabled child and not
        // a window without styles.
        hCtl->dwStyle = control.dwStyle | WS_CHILD;
        hCtl->text = control.text;
        // The address stays good after the return, because moving the unique_ptr does not move the
        // dialog it points to.
        hCtl->parent = hDlg.get();
        hDlg->children.push_back(std::move(hCtl));
    }
    return hDlg;
}

using K = AfxWindowKind;
// A control without this bit is hidden. A greyed one is visible but disabled, and the queries
// treat the two differently.
constexpr DWORD kShown = WS_VISIBLE;
constexpr DWORD kGreyed = WS_VISIBLE | WS_DISABLED;

// The query accepts the dialog itself as well as its controls, so a caller need not know which of
// the two it holds.
TEST(WindowQueries, DialogOfAControlIsTheDialogHoldingIt) {
    auto hDlg = Dialog({{K::Button, IDOK, kShown}, {K::Static, -1, kShown}});
    EXPECT_EQ(AfxDialogOf(hDlg.get()), hDlg.get());
    for (const auto& child : hDlg->children)
        EXPECT_EQ(AfxDialogOf(child.get()), hDlg.get());
}

// What a run without a person acknowledges, and what Enter alone answers at a terminal.
TEST(WindowQueries, OnlyADialogWithNoChoiceOnlyInforms) {
    // ES_READONLY is what lets the notes count as text. The same edit box, shown and enabled but
    // without it, makes the answer false below.
    constexpr DWORD kReadOnly = kShown | ES_MULTILINE | ES_READONLY;
    struct Case {
        const char* what;
        std::unique_ptr<AfxWindow> hDlg;
        bool bOnlyInforms;
    };
    // The answer is true where an enabled, visible IDOK is the one button that can be pressed and
    // nothing else takes input. Greyed and hidden buttons do not count, nor does a greyed edit
    // box, but a list counts even when greyed and drops out only when hidden.
    const Case cases[] = {
        {"the notes: Finish shown, the agreement's buttons hidden",
         Dialog({{K::Button, IDOK, kShown | BS_DEFPUSHBUTTON},
                 {K::Edit, 1004, kReadOnly},
                 {K::Button, 1005, 0},
                 {K::Button, 1006, 0}}),
         true},
        {"the agreement: Finish hidden, I Agree and Quit shown",
         Dialog({{K::Button, IDOK, BS_DEFPUSHBUTTON},
                 {K::Edit, 1004, kReadOnly},
                 {K::Button, 1005, kShown},
                 {K::Button, 1006, kShown}}),
         false},
        {"OK and Cancel", Dialog({{K::Button, IDOK, kShown}, {K::Button, IDCANCEL, kShown}}),
         false},
        {"OK and a greyed Cancel",
         Dialog({{K::Button, IDOK, kShown}, {K::Button, IDCANCEL, kGreyed}}), true},
        {"a greyed OK and Cancel",
         Dialog({{K::Button, IDOK, kGreyed}, {K::Button, IDCANCEL, kShown}}), false},
        {"a greyed OK alone", Dialog({{K::Button, IDOK, kGreyed}}), false},
        {"OK and a check box",
         Dialog({{K::Button, IDOK, kShown}, {K::Button, 3, kShown | kAutoCheckBox}}), false},
        {"one button that is not OK", Dialog({{K::Button, IDCANCEL, kShown}}), false},
        {"no button at all", Dialog({{K::Static, -1, kShown}}), false},
        {"OK and a list", Dialog({{K::Button, IDOK, kShown}, {K::ListBox, 1000, kShown}}), false},
        {"OK and a greyed list", Dialog({{K::Button, IDOK, kShown}, {K::ListBox, 1000, kGreyed}}),
         false},
        {"OK and a hidden list", Dialog({{K::Button, IDOK, kShown}, {K::ListBox, 1000, 0}}), true},
        {"OK and an edit box to type into",
         Dialog({{K::Button, IDOK, kShown}, {K::Edit, 1004, kShown}}), false},
        {"OK, texts and a bar",
         Dialog({{K::Button, IDOK, kShown},
                 {K::Static, -1, kShown},
                 {K::Edit, 1004, kGreyed},
                 {K::Progress, 1001, kShown}}),
         true},
    };
    // By reference, since a Case holds a unique_ptr and cannot be copied.
    for (const Case& c : cases)
        EXPECT_EQ(AfxOnlyInforms(c.hDlg.get()), c.bOnlyInforms) << c.what;
}

// The button type is a number in the low four bits, so it has to be masked out and compared whole.
// BS_CENTER and BS_VCENTER lie above those bits and must not disturb the result, while 0x3 and 0xD
// contain the 0x1 of BS_DEFPUSHBUTTON and are still other types.
TEST(WindowQueries, DefaultButtonIsTheButtonTypeAloneNotABitOfIt) {
    auto hDlg = Dialog({
        {K::Button, IDOK, kShown | BS_DEFPUSHBUTTON | BS_CENTER | BS_VCENTER},
        {K::Button, 1005, BS_DEFPUSHBUTTON}, // hidden, still the default
        {K::Button, IDCANCEL, kShown | BS_PUSHBUTTON},
        {K::Button, 3, kShown | kAutoCheckBox},
        {K::Button, 4, kShown | kDefSplitButton},
        {K::Static, -1, kShown | SS_CENTER}, // the same bit as BS_DEFPUSHBUTTON
    });
    // Filled in the order of the children, so each position in the expected list below stands for
    // the control in the same position above.
    std::vector<bool> defaults;
    for (const auto& child : hDlg->children)
        defaults.push_back(AfxIsDefaultButton(child.get()));
    EXPECT_EQ(defaults, (std::vector<bool>{true, true, false, false, false, false}));
}

// A single & is dropped and a doubled one becomes one &, but only for buttons and for statics
// without SS_NOPREFIX; other kinds show their text as it is.
TEST(WindowQueries, ButtonsAndStaticsShowTheirMnemonicMarksTakenOut) {
    struct Case {
        K kind;
        DWORD dwStyle;
        const char* text;
        const char* shown;
    };
    // Marks are read from left to right: in "a&&&b" the first two give one & and the third is
    // dropped before b, leaving "a&b". In "Tom & Jerry" only the & goes, so both spaces around it
    // remain.
    const Case cases[] = {
        {K::Button, 0, "&OK", "OK"},
        {K::Button, 0, "Save && &Exit", "Save & Exit"},
        {K::Button, 0, "a&&&b", "a&b"},
        {K::Button, 0, "end&", "end"},
        {K::Button, 0, "&", ""},
        {K::Static, 0, "Tom & Jerry", "Tom  Jerry"},
        {K::Static, 0, "/srv/A&&B@C/x&y.dat", "/srv/A&B@C/xy.dat"},
        {K::Static, SS_NOPREFIX, "Tom & Jerry", "Tom & Jerry"},
        {K::Edit, 0, "Tom & Jerry", "Tom & Jerry"},
        {K::ListBox, 0, "&x", "&x"},
    };
    for (const Case& c : cases) {
        // The dialog is kept in a variable because the control passed on belongs to it.
        auto hDlg = Dialog({{c.kind, 1, c.dwStyle, c.text}});
        EXPECT_EQ(AfxShownText(hDlg->children.front().get()), c.shown) << c.text;
    }
    auto hDlg = Dialog({});
    hDlg->text = "Terms & Conditions";
    EXPECT_EQ(AfxShownText(hDlg.get()), "Terms & Conditions") << "a caption has no mnemonic";
}

// A CR LF pair ends a line; a lone CR is no line end but a character of its line, as in the
// edit box, and every other byte stays too.
TEST(WindowQueries, PlainLinesTurnOnlyCrLfIntoLf) {
    // The empty line between two pairs survives, as each pair gives its own LF.
    EXPECT_EQ(AfxPlainLines("one\r\ntwo\r\n\r\nlast\r\n"), "one\ntwo\n\nlast\n");
    EXPECT_EQ(AfxPlainLines("bare\nlone\rcr\r"), "bare\nlone\rcr\r");
    // The first CR stays and the second joins the LF after it, so the result again begins with CR
    // LF. Converting twice would therefore give a different text, and a text must go through the
    // function once only.
    EXPECT_EQ(AfxPlainLines("\r\r\n\n\r"), "\r\n\n\r");
    EXPECT_EQ(AfxPlainLines("\xff\x1a"), "\xff\x1a");
    EXPECT_EQ(AfxPlainLines(""), "");
}

// The line is the caption, a label for error or warning icons, and the text with its CR LF pairs
// turned into LF. The information icon gets no label, and a null text or caption reads as empty,
// which leaves just ": error: ".
TEST(WindowQueries, MessageBoxLineNamesItsIcon) {
    struct Case {
        const char* text;
        const char* caption;
        UINT nType;
        const char* line;
    };
    const Case cases[] = {
        {"Disk full", "Setup", MB_OK | MB_ICONERROR, "Setup: error: Disk full"},
        {"Low space", "Setup", MB_ICONEXCLAMATION, "Setup: warning: Low space"},
        {"Plain", "Other", MB_OK, "Other: Plain"},
        {"Note", "Other", 0x40 /* information */, "Other: Note"},
        {"One\r\nTwo\rThree", "T", MB_ICONWARNING, "T: warning: One\nTwo\rThree"},
        {nullptr, nullptr, MB_ICONERROR, ": error: "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AfxMessageBoxLine(c.text, c.caption, c.nType), c.line) << c.line;
    // The icon has to be picked out of the type: MB_ICONERROR is 0x10, so with the button bits the
    // value is 0x14 and a comparison of the whole would miss it.
    EXPECT_EQ(AfxBoxIconOf(MB_ICONERROR | 0x4 /* Yes/No */), AfxBoxIcon::Error);
    EXPECT_EQ(AfxBoxIconOf(0x40), AfxBoxIcon::Plain);
}

} // namespace
