#include "tests/wine/WineRunFixture.h"

#include <algorithm>
#include <filesystem>

std::string WineRun::s_why;
bool WineRun::s_bServed = false;
bool WineRun::s_bBroken = false;

namespace {

// The tests' build of the program, whose windows write down what they show.
constexpr const char kProgram[] = QELP_WINDOWS_BIN "/windowdump/QELPcopy.exe";

std::map<std::string, std::string> WineEnvironment(const std::string& display) {
    return {{"WINEPREFIX", QELP_WINE_PREFIX},
            {"WINEDEBUG", "-all"},
            {"WINEDLLOVERRIDES", "mscoree,mshtml="},
            {"DISPLAY", display}};
}

// A Wine command with nothing of the test's open: the server and the services it starts
// outlive the command, and would hold a pipe of the test's open for as long.
ProgramResult Wine(const std::string& command, const std::string& display, int nSeconds) {
    // The parentheses make the redirections cover both halves of a command joined with "&&".
    return RunProgram(
        {"/usr/bin/timeout",
         {std::to_string(nSeconds), "sh", "-c", "(" + command + ") </dev/null >/dev/null 2>&1"},
         {},
         WineEnvironment(display),
         {},
         {},
         std::chrono::seconds(nSeconds + 10)});
}

} // namespace

// A server left by an earlier run may serve another display: it is ended first.
void WineRun::SetUpTestSuite() {
    WindowedRun::SetUpTestSuite();
    if (!HasDisplay() || s_bServed || !s_why.empty())
        return;
    if (!std::filesystem::exists(kProgram)) {
        s_why = std::string(kProgram) +
                " is not built (cmake --preset windows-x86 && cmake --build --preset windows-x86)";
        return;
    }
    for (const char* program : {"wine", "wineserver", "wineboot"}) {
        if (!IsInstalled(program)) {
            s_why = std::string(program) + " is not installed (scripts/install-deps installs it)";
            return;
        }
    }
    Wine("wineserver -k", DisplayName(), 30);
    s_bBroken = true;
    if (!std::filesystem::exists(std::filesystem::path(QELP_WINE_PREFIX) / "system.reg") &&
        Wine("wineboot -i && wineserver -w", DisplayName(), 240).exitStatus != 0) {
        s_why = "the Wine prefix " QELP_WINE_PREFIX " could not be made";
        return;
    }
    if (Wine("wineserver -p && wine cmd.exe /c exit", DisplayName(), 60).exitStatus != 0) {
        s_why = "Wine did not start in time in " QELP_WINE_PREFIX;
        return;
    }
    // At 100 %, whatever a run that ended half-way left.
    if (!SetDotsPerInch(96)) {
        s_why = "the screen's resolution could not be set in " QELP_WINE_PREFIX;
        return;
    }
    s_bBroken = false;
    s_bServed = true;
}

// Read by each program as it starts.
bool WineRun::SetDotsPerInch(int nDots) {
    return Wine("wine reg add 'HKCU\\Control Panel\\Desktop' /v LogPixels /t REG_DWORD /d " +
                    std::to_string(nDots) + " /f",
                DisplayName(), 60)
               .exitStatus == 0;
}

void WineRun::TearDownTestSuite() {
    // Must come before the base class's tear-down, while the display is still there.
    if (s_bServed)
        Wine("wineserver -k", DisplayName(), 30);
    s_bServed = false;
    WindowedRun::TearDownTestSuite();
}

// Only what is not there is a reason to skip: a Wine that is installed and does not start,
// with the program built, is a failure.
void WineRun::SetUp() {
    if (HasDisplay() && !s_bServed && s_bBroken)
        FAIL() << "no Wine for windowed runs: " << s_why;
    if (HasDisplay() && !s_bServed)
        GTEST_SKIP() << "no Wine for windowed runs: " << s_why;
    WindowedRun::SetUp();
}

ProgramRun WineRun::Launch(std::vector<std::string> args,
                           std::map<std::string, std::string> environment) const {
    std::vector<std::string> bounded = {"-k", "5", "180", "wine", kProgram};
    bounded.insert(bounded.end(), args.begin(), args.end());
    // merge and emplace keep keys already present, so a test's own values win over these.
    environment.merge(WineEnvironment(DisplayName()));
    environment.emplace("HOTSYNC_ROOT", WinPath(root));
    environment.emplace("QELP_WINDOW_DUMP", WinPath(dump));
    return {"/usr/bin/timeout", bounded, work.string(), environment};
}

std::map<std::string, std::string> WineRun::HoldSource(const std::filesystem::path& folder,
                                                       const std::string& name,
                                                       const std::filesystem::path& release) const {
    std::map<std::string, std::string> environment = WindowedRun::HoldSource(folder, name, release);
    environment["LD_PRELOAD"] = HOLD_READ_SHIM_PATH;
    return environment;
}

std::string WineRun::Native(const std::string& path) const {
    std::string text = path;
    std::replace(text.begin(), text.end(), '/', '\\');
    return text;
}

std::string WineRun::ShownLines(const std::string& text) const {
    std::string out;
    for (char c : text)
        out += c == '\r' ? "\\r" : c == '\n' ? "\\n" : std::string(1, c);
    return out;
}

// "/tmp/a" becomes "Z:\tmp\a"; a relative path is first resolved against the test's current
// directory.
std::string WineRun::WinPath(const std::filesystem::path& path) {
    std::string text = "Z:" + std::filesystem::absolute(path).string();
    for (char& c : text) {
        if (c == '/')
            c = '\\';
    }
    return text;
}

std::string DumpText(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\\')
            out += '\\';
        out += c;
    }
    return out;
}
