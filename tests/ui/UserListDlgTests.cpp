#include "tests/ui/DialogFixture.h"
#include "ui/UserListDlg.h"
#include "ui/res/resource.h"

namespace {

class UserListDlg : public DialogFixture {
protected:
    struct Outcome {
        int result;
        std::string name;
        std::vector<std::string> rows;
    };

    Outcome Show(void (*act)(CScriptedDialog&)) {
        Outcome outcome{};
        // The rows are copied before act answers the dialog, while the list still exists.
        ui->Queue([&outcome, act](CScriptedDialog& d) {
            outcome.rows = d.Rows(IDC_USERLIST);
            act(d);
        });
        CUserListDlg dlg(nullptr);
        outcome.result = dlg.DoModal();
        // The name is a member of the dialog object, so it can still be read once the window is
        // gone.
        outcome.name = std::string(dlg.m_strUserName.View());
        return outcome;
    }
};

using Rows = std::vector<std::string>;

TEST_F(UserListDlg, RowsAreSortedIgnoringCase) {
    WriteUsers({"zoe", "Adam", "bob"});
    const Outcome o = Show([](CScriptedDialog& d) { d.Click(IDCANCEL); });
    EXPECT_EQ(o.rows, (Rows{"Adam", "bob", "zoe"}));
}

TEST_F(UserListDlg, EachWayOutGivesItsResultAndName) {
    struct Case {
        const char* what;
        void (*act)(CScriptedDialog&);
        int result;
        std::string name;
    };
    // Row numbers count the sorted list: Adam 0, John Smith 1, zoe 2. The store has Adam at index
    // 1, so row 1 gives "John Smith" only if the name follows the row and not the library's index.
    // OK with no row still returns IDOK, so the name has to be checked as well as the result.
    const Case cases[] = {
        {"OK with no row selected", [](CScriptedDialog& d) { d.Click(IDOK); }, IDOK, ""},
        {"a row, then OK",
         [](CScriptedDialog& d) {
             d.SelectRow(IDC_USERLIST, 1);
             d.Click(IDOK);
         },
         IDOK, "John Smith"},
        {"a row, then Enter",
         [](CScriptedDialog& d) {
             d.SelectRow(IDC_USERLIST, 0);
             d.Enter();
         },
         IDOK, "Adam"},
        {"double click on a row", [](CScriptedDialog& d) { d.DoubleClickRow(IDC_USERLIST, 2); },
         IDOK, "zoe"},
        {"a row, then Cancel",
         [](CScriptedDialog& d) {
             // A row is selected before cancelling, so the empty name shows that the selection was
             // dropped and not merely missing.
             d.SelectRow(IDC_USERLIST, 1);
             d.Click(IDCANCEL);
         },
         IDCANCEL, ""},
        {"Escape",
         [](CScriptedDialog& d) {
             d.SelectRow(IDC_USERLIST, 1);
             d.Escape();
         },
         IDCANCEL, ""},
        {"the close box", [](CScriptedDialog& d) { d.CloseBox(); }, IDCANCEL, ""},
    };
    WriteUsers({"zoe", "Adam", "John Smith"});
    for (const Case& c : cases) {
        const Outcome o = Show(c.act);
        EXPECT_EQ(o.result, c.result) << c.what;
        EXPECT_EQ(o.name, c.name) << c.what;
    }
}

TEST_F(UserListDlg, OpensWithNoRowSelected) {
    WriteUsers({"Ann", "Bob"});
    // Starts at a valid row number, so the -1 expected below can only have come from the script.
    int selection = 0;
    ui->Queue([&selection](CScriptedDialog& d) {
        selection = d.Selection(IDC_USERLIST);
        d.Click(IDCANCEL);
    });
    CUserListDlg dlg(nullptr);
    dlg.DoModal();
    EXPECT_EQ(selection, -1);
}

TEST_F(UserListDlg, DuplicateNamesGiveTwoEqualRows) {
    WriteUsers({"Ann", "Bob", "Ann"});
    // Row 1 is the second "Ann": equal names are not merged, and the dialog reports just the name,
    // not which of the two users was meant.
    const Outcome o = Show([](CScriptedDialog& d) { d.DoubleClickRow(IDC_USERLIST, 1); });
    EXPECT_EQ(o.rows, (Rows{"Ann", "Ann", "Bob"}));
    EXPECT_EQ(o.name, "Ann");
}

TEST_F(UserListDlg, UsersTheLibraryCannotNameAreLeftOut) {
    // The middle line cannot be parsed but still takes index 1, so Cid stays at index 2 and must
    // be listed in spite of the gap.
    Users("1\td1\tAnn\nnot a user line\n3\td3\tCid\n");
    const Outcome o = Show([](CScriptedDialog& d) { d.Click(IDOK); });
    EXPECT_EQ(o.rows, (Rows{"Ann", "Cid"}));
    // Index 1 was asked for and refused; its name was never asked for.
    const std::string calls = Calls();
    // A log line gives the call's result first and then its arguments: "102 0\t1" is a result of 0
    // for index 1.
    EXPECT_NE(calls.find("UserData.dll 102 0\t1\n"), std::string::npos) << calls;
    EXPECT_EQ(calls.find("UserData.dll 103 1\t0\t"), std::string::npos) << calls;
}

TEST_F(UserListDlg, CountsThatAreNoPositive16BitNumberGiveAnEmptyList) {
    struct Case {
        const char* fault;
    };
    // The count is taken as a signed 16-bit number: 65535 is 0xFFFF and reads as -1, just as 98304
    // is cut to a negative value.
    const Case cases[] = {{"UserData.dll 101 0"},
                          {"UserData.dll 101 -1"},
                          {"UserData.dll 101 65535"},
                          {"UserData.dll 101 98304"}}; // 0x18000: low 16 bits 0x8000
    // One user is in the store, so an empty list comes from the faulty count and not from an empty
    // store.
    WriteUsers({"Ann"});
    for (const Case& c : cases) {
        Faults(std::string(c.fault) + "\n");
        const Outcome o = Show([](CScriptedDialog& d) { d.Click(IDOK); });
        EXPECT_TRUE(o.rows.empty()) << c.fault;
        EXPECT_EQ(o.result, IDOK) << c.fault;
        EXPECT_EQ(o.name, "") << c.fault;
    }
}

TEST_F(UserListDlg, AsksTheLibraryInIndexOrder) {
    WriteUsers({"zoe", "Adam"});
    Show([](CScriptedDialog& d) { d.Click(IDCANCEL); });
    // The count is asked for once; then each index gets its 102 call and, straight after it, its
    // 103 call, whose number matches the id WriteUsers gave. The log is compared whole, so an
    // extra or repeated call fails too, and zoe comes first because sorting must not change the
    // order of asking.
    EXPECT_EQ(Calls(), "UserData.dll 101 2\n"
                       "UserData.dll 102 1\t0\n"
                       "UserData.dll 103 1\t1\t50\n"
                       "UserData.dll 102 1\t1\n"
                       "UserData.dll 103 1\t2\t50\n");
}

} // namespace
