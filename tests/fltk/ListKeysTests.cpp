// The user list of the windowed form answered with the keys a list box answers: the arrows,
// Home and End, the page keys and typed characters. Tab, Tab reaches the list from OK, and
// Enter then presses OK for the row chosen, so the run's log names the row.
#include "tests/fltk/WindowedRunFixture.h"
#include "tests/support/FileContent.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

// The rows as the sorted list shows them, case ignored.
const std::vector<std::string> kRows = {"Adam", "alice", "Amy",  "Bea", "bob", "Carl", "cora",
                                        "Dan",  "Eve",   "Finn", "Gus", "Hal", "Ida",  "Jo",
                                        "Kim",  "Lou",   "Max",  "Ned", "zoe"};
constexpr int kLast = 18;

class ListKeysRun : public WindowedRun {
protected:
    void SetUp() override {
        WindowedRun::SetUp();
        if (IsSkipped())
            return;
        // Handed over in another order than the list shows them.
        std::string users;
        for (std::size_t i = kRows.size(); i-- > 0;) {
            const std::string folder = "U" + std::to_string(i);
            users += std::to_string(i + 1) + "\t" + folder + "\t" + kRows[i] + "\n";
            std::filesystem::create_directories(root / folder);
        }
        WriteFile(root / "users", users);
    }

    // Waits for the run to end; the message box of a run that found no user is dismissed.
    ProgramResult EndRun() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < deadline) {
            const std::vector<std::string> lines = LogLines();
            if (lines.back() == "QELPcopy: Done" || lines.back() == "QELPcopy aborted")
                break;
            if (ReadFile(dump).find("== message\n") != std::string::npos) {
                Keys(WaitForWindow("QELPcopy"), {"Return"});
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return Finish();
    }

    std::string LoggedUser() const {
        for (const std::string& line : LogLines()) {
            if (line.rfind("UserName: ", 0) == 0)
                return line.substr(10);
        }
        return {};
    }
};

// How many rows the dumped list shows whole.
int RowsShownWhole(const std::string& block) {
    const ControlBox list = ControlPlace(block, "ListBox 1000");
    int nRows = 0;
    for (const std::string& row : kRows) {
        const ControlBox box = RowPlace(block, row);
        if (box.h > 0 && box.y >= list.y && box.y + box.h <= list.y + list.h)
            ++nRows;
    }
    return nRows;
}

TEST_F(ListKeysRun, KeysChooseTheRowThatEnterThenInstallsFor) {
    struct Case {
        std::vector<std::string> keys; // after Tab, Tab
        int nRow;                      // into kRows, chosen after the keys
        int nPages = 0; // then this many pages on (the rows shown whole, less one), within the list
    };
    const Case cases[] = {
        {{"Home"}, 0},
        {{"Down"}, 0}, // from no selection Down chooses the first row
        {{"Up"}, 0},
        {{"Down", "Down", "Down", "Up"}, 1},
        {{"End"}, kLast},
        {{"End", "Down"}, kLast},
        {{"Home", "Up"}, 0},
        {{"Home", "Next"}, 0, 1}, // the last row shown whole
        {{"Home", "Next", "Next", "Next"}, 0, 3},
        {{"End", "Prior"}, kLast, -1},
        {{"b", "b"}, 4},      // the next row that begins with it
        {{"B", "b", "b"}, 3}, // case ignored, round from the last to the first
        {{"End", "a"}, 0},    // round from the end
        {{"b", "x", "7"}, 3}, // no row begins with x or 7: the choice stays
    };
    for (const Case& c : cases) {
        std::string keys;
        for (const std::string& key : c.keys)
            keys += key + " ";
        SCOPED_TRACE(keys);
        Start({});
        const std::string block = WaitForDump("modal", "HotSync User List");
        const std::string window = WaitForWindow("HotSync User List");
        ASSERT_FALSE(block.empty() || window.empty()) << ReadFile(dump);
        const int nStep = RowsShownWhole(block) - 1;
        ASSERT_GT(nStep, 1) << block;
        std::vector<std::string> typed = {"Tab", "Tab"};
        typed.insert(typed.end(), c.keys.begin(), c.keys.end());
        typed.push_back("Return");
        Keys(window, typed);
        const ProgramResult r = EndRun();
        const int nRow = std::clamp(c.nRow + c.nPages * nStep, 0, kLast);
        EXPECT_EQ(r.exitStatus, 0) << r.err;
        EXPECT_EQ(LoggedUser(), kRows[nRow]) << Log();
    }
}

} // namespace
