/*
 * Runs the program in a background thread under a time limit and drives its windows from the test
 * thread through xdotool and wmctrl. The display is shared by a suite's tests, while each test has
 * its own run and dump file. A test calls Start, waits for a dump block and a window id, sends
 * keys or clicks, and takes the exit result from Finish. The free functions at the end only parse
 * dump text, so they work on a block already fetched and never look at the live window.
 */
#include "tests/fltk/WindowedRunFixture.h"
#include "tests/support/FileContent.h"

#include <chrono>
#include <cstdio>
#include <sstream>
#include <thread>

std::unique_ptr<VirtualDisplay> WindowedRun::s_display;
std::string WindowedRun::s_why;

namespace {

// Past the bound of the program's own run.
constexpr auto kRunWait = std::chrono::seconds(200);

// xdotool takes the name as a regular expression, so the title is escaped and anchored at both
// ends: "Copying..." becomes "^Copying\.\.\.$".
std::string TitlePattern(const std::string& title) {
    std::string pattern = "^";
    for (char c : title) {
        if (std::string_view(".[]()*+?^$\\|{}").find(c) != std::string_view::npos)
            pattern += '\\';
        pattern += c;
    }
    return pattern + "$";
}

} // namespace

void WindowedRun::SetUpTestSuite() {
    // A reason left by a failed start outlives the suite, so later suites don't spend the wait
    // again and SetUp still has it to report.
    if (!s_display && s_why.empty())
        s_display = VirtualDisplay::Start(s_why);
}

void WindowedRun::TearDownTestSuite() {
    s_display.reset();
}

void WindowedRun::SetUp() {
    // Only a missing program is a reason to skip: a display that does not come up with
    // everything installed is a failure.
    if (!s_display && !VirtualDisplay::MissingProgram().empty())
        GTEST_SKIP() << "no display for windowed runs: " << s_why;
    if (!s_display)
        FAIL() << "no display for windowed runs: " << s_why;
}

// A test that stopped at a failed assertion leaves its run going. Finish collects it here, while
// the fixture's folder still exists; after a test's own successful Finish the future is no longer
// valid.
void WindowedRun::TearDown() {
    if (m_run.valid())
        Finish();
}

void WindowedRun::Start(std::vector<std::string> args,
                        std::map<std::string, std::string> environment,
                        std::function<bool()> prepare) {
    // A block left by an earlier run in the same test would satisfy WaitForDump at once.
    std::filesystem::remove(dump);
    ProgramRun run = Launch(std::move(args), std::move(environment));
    run.prepare = std::move(prepare);
    // The thread works on its own copy of run. Assigning over a run still going blocks until that
    // one ends, as futures from std::async do.
    m_run = std::async(std::launch::async, [run] { return RunProgram(run); });
}

ProgramRun WindowedRun::Launch(std::vector<std::string> args,
                               std::map<std::string, std::string> environment) const {
    ProgramRun run = Program(std::move(args));
    // The program becomes an argument of timeout, so it is inserted before run.program is
    // replaced. It gets a TERM after 180 s and a KILL 5 s later, which stays within the 200 s that
    // Finish waits.
    run.args.insert(run.args.begin(), {"-k", "5", "180", run.program});
    run.program = "/usr/bin/timeout";
    // emplace leaves a value the caller passed in place; the loop below then overrides what
    // Program had set.
    environment.emplace("DISPLAY", DisplayName());
    environment.emplace("QELP_WINDOW_DUMP", dump.string());
    environment.emplace("LSAN_OPTIONS",
                        "suppressions=" QELP_TOOLKIT_SUPPRESSIONS ":print_suppressions=0");
    for (auto& [name, value] : environment)
        run.environment[name] = std::move(value);
    return run;
}

std::map<std::string, std::string>
WindowedRun::HoldSource(const std::filesystem::path& folder, const std::string& name,
                        const std::filesystem::path& release) const {
    // AddressSanitizer's runtime expects to be loaded first and would stop the program over the
    // preloaded library, so that check is turned off.
    return {{"LD_PRELOAD", HOLD_SOURCE_SHIM_PATH},
            {"ASAN_OPTIONS", "verify_asan_link_order=0"},
            {"QELP_SOURCE_FOLDER", folder.string()},
            {"QELP_HOLD_SOURCE", name},
            {"QELP_HOLD_RELEASE", release.string()}};
}

// The text box shows each line end as a line feed.
std::string WindowedRun::ShownLines(const std::string& text) const {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A CR LF pair becomes a backslash and an n, two characters; a lone CR or LF is copied
        // unchanged.
        if (text.compare(i, 2, "\r\n") == 0) {
            out += "\\n";
            ++i;
            continue;
        }
        out += text[i];
    }
    return out;
}

ProgramResult WindowedRun::Finish() {
    // On a timeout the future stays valid and can be waited for again; get uses it up.
    if (!m_run.valid() || m_run.wait_for(kRunWait) != std::future_status::ready)
        return {};
    return m_run.get();
}

ProgramResult WindowedRun::Xdo(std::vector<std::string> args) {
    args.insert(args.begin(), {"10", "xdotool"});
    return RunProgram({"/usr/bin/timeout", args, {}, {{"DISPLAY", DisplayName()}}});
}

std::string WindowedRun::WaitForWindow(const std::string& title, std::chrono::seconds wait) {
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (std::chrono::steady_clock::now() < deadline) {
        const ProgramResult r = Xdo({"search", "--onlyvisible", "--name", TitlePattern(title)});
        if (r.exitStatus == 0 && !r.out.empty())
            return r.out.substr(0, r.out.find('\n'));
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return {};
}

bool WindowedRun::IsVisible(const std::string& title) {
    const ProgramResult r = Xdo({"search", "--onlyvisible", "--name", TitlePattern(title)});
    return r.exitStatus == 0 && !r.out.empty();
}

std::string WindowedRun::WaitForDump(const std::string& event, const std::string& title,
                                     std::chrono::seconds wait) {
    const std::string head = "== " + event + "\n";
    const std::string quoted = "\"" + title + "\"";
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (std::chrono::steady_clock::now() < deadline) {
        // The whole file is read anew each round and the earliest match wins, so a second box with
        // the same event and title yields the first one's block.
        for (const std::string& block : DumpBlocks(ReadFile(dump))) {
            if (block.rfind(head, 0) == 0 && block.find(quoted) != std::string::npos)
                return block;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return {};
}

void WindowedRun::Keys(const std::string& window, const std::vector<std::string>& keys) {
    // One xdotool command does both: --sync holds the keys back until the window is active, or
    // they could go to another one.
    std::vector<std::string> args = {"windowactivate", "--sync", window, "key", "--delay", "40"};
    args.insert(args.end(), keys.begin(), keys.end());
    Xdo(args);
}

void WindowedRun::Click(const std::string& window, const std::string& block,
                        const std::string& control, int nClicks) {
    const ControlBox box = ControlPlace(block, control);
    // A missing control has width 0. The assertion leaves only Click, so the calling test runs on.
    // A box at 10,20 of 80x24 is clicked at 50,32.
    ASSERT_GT(box.w, 0) << control << " is not shown in:\n" << block;
    ClickAt(window, box.x + box.w / 2, box.y + box.h / 2, nClicks);
}

void WindowedRun::ClickAt(const std::string& window, int x, int y, int nClicks) {
    Xdo({"mousemove", "--window", window, std::to_string(x), std::to_string(y), "click", "--repeat",
         std::to_string(nClicks), "--delay", "80", "1"});
}

void WindowedRun::CloseBox(const std::string& window) {
    RunProgram({"/usr/bin/timeout",
                {"10", "wmctrl", "-i", "-c", window},
                {},
                {{"DISPLAY", DisplayName()}}});
}

std::vector<std::string> DumpBlocks(const std::string& dumpText) {
    std::vector<std::string> blocks;
    std::size_t start = dumpText.find("== ");
    while (start != std::string::npos) {
        const std::size_t next = dumpText.find("\n== ", start);
        // The line feed before the next marker stays with this block: "== a\nx\n== b\n" splits
        // into "== a\nx\n" and "== b\n".
        const std::size_t end = next == std::string::npos ? dumpText.size() : next + 1;
        blocks.push_back(dumpText.substr(start, end - start));
        start = next == std::string::npos ? next : next + 1;
    }
    return blocks;
}

std::string ControlLine(const std::string& block, const std::string& control) {
    std::istringstream lines(block);
    std::string line;
    while (std::getline(lines, line)) {
        // The space after the id keeps "Button 1" from matching the line of "Button 1005".
        if (line.rfind("  " + control + " ", 0) == 0)
            return line;
    }
    return {};
}

ControlBox ControlPlace(const std::string& block, const std::string& control) {
    const std::string line = ControlLine(block, control);
    ControlBox box;
    if (line.empty())
        return box;
    // Skips the two leading spaces, the control's name and the space after it, which leaves the
    // text at "x,y wxh".
    const std::string rest = line.substr(control.size() + 3);
    // sscanf may have filled some fields before it failed, so a fresh zero box is returned
    // instead.
    if (std::sscanf(rest.c_str(), "%d,%d %dx%d", &box.x, &box.y, &box.w, &box.h) != 4)
        return {};
    return box;
}

std::string WindowLine(const std::string& block, const std::string& title) {
    std::istringstream lines(block);
    std::string line;
    const std::string head = "window \"" + title + "\" ";
    while (std::getline(lines, line)) {
        if (line.rfind(head, 0) == 0)
            return line;
    }
    return {};
}

ControlBox RowPlace(const std::string& block, const std::string& row) {
    std::istringstream lines(block);
    std::string line;
    ControlBox box;
    while (std::getline(lines, line)) {
        // The quotes on both sides make the match exact, so "bob" does not find "bobby". The
        // prefix is 8 characters long, the offset at which the place is read below.
        if (line.rfind("    row ", 0) != 0 || line.find(" \"" + row + "\"") == std::string::npos)
            continue;
        if (std::sscanf(line.c_str() + 8, "%d,%d %dx%d", &box.x, &box.y, &box.w, &box.h) == 4)
            return box;
    }
    return {};
}

void ExpectRowsInOrder(const std::string& block, const std::vector<std::string>& rows) {
    std::size_t at = 0;
    for (const std::string& row : rows) {
        // Searching on from the previous match is what checks the order. After a miss at is npos,
        // so each later row fails too.
        at = block.find("\"" + row + "\"", at);
        EXPECT_NE(at, std::string::npos) << row << " in order in:\n" << block;
    }
}
