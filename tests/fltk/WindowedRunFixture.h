// The real program run on a display of the test's own, answered as a person would answer
// it: keys and clicks through xdotool, the close box through the window manager. What the
// windows show is read back from the windowed backend's test dump (QELP_WINDOW_DUMP).
#pragma once

#include "tests/fltk/VirtualDisplay.h"
#include "tests/support/InstallRun.h"

#include <chrono>
#include <functional>
#include <future>
#include <map>
#include <string>
#include <vector>

// Where a control of a dumped window is, relative to the window.
struct ControlBox {
    int x = 0, y = 0, w = 0, h = 0;
};

class WindowedRun : public InstallRun {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    // Starts the program on the display with a fresh dump; the run is bounded by a timeout.
    // prepare runs in the child before the program starts (ProgramRun::prepare).
    void Start(std::vector<std::string> args, std::map<std::string, std::string> environment = {},
               std::function<bool()> prepare = {});
    // How the program is run for Start: the POSIX program with the toolkit's dump.
    virtual ProgramRun Launch(std::vector<std::string> args,
                              std::map<std::string, std::string> environment) const;
    // Waits (bounded) for the started program to exit; exit status -1 when it did not.
    ProgramResult Finish();

    // How the program started by Start names things: a path written with "/" as the program
    // takes it on the command line, the destination folder it logs for a user directory,
    // and a text of CR LF lines as the dump quotes an edit box that shows it (no quotes).
    virtual std::string Native(const std::string& path) const { return path; }
    virtual std::string LoggedDestination(const std::string& userDir = "JaneS") const {
        return Destination(userDir);
    }
    virtual std::string ShownLines(const std::string& text) const;
    // A file of the working folder as the progress window's file line shows it, as the dump
    // quotes it (no quotes).
    virtual std::string ShownPath(const std::filesystem::path& path) const { return path.string(); }
    // The program's environment for its copy of the file name of folder to be held at the
    // source until the file release exists.
    virtual std::map<std::string, std::string>
    HoldSource(const std::filesystem::path& folder, const std::string& name,
               const std::filesystem::path& release) const;

    // How long a window is waited for unless a test says otherwise.
    static constexpr std::chrono::seconds kWindowWait{30};

    // The id of the visible window with exactly this title; empty when none appeared in time.
    std::string WaitForWindow(const std::string& title, std::chrono::seconds wait = kWindowWait);
    // Whether a window with exactly this title is visible now.
    bool IsVisible(const std::string& title);
    // The first dump block of this event ("shown", "modal", "message") that holds a window or
    // box with this title, waited for; empty when none came within 30 s.
    std::string WaitForDump(const std::string& event, const std::string& title,
                            std::chrono::seconds wait = kWindowWait);
    // Activates the window and types the keys (xdotool key names) into it.
    void Keys(const std::string& window, const std::vector<std::string>& keys);
    // Clicks the centre of a control of the window, as found in a dump block.
    void Click(const std::string& window, const std::string& block, const std::string& control,
               int nClicks = 1);
    // Clicks at a point of the window.
    void ClickAt(const std::string& window, int x, int y, int nClicks = 1);
    // Asks the window manager to close the window, as its close box does.
    void CloseBox(const std::string& window);
    // Runs xdotool (bounded) on the display.
    ProgramResult Xdo(std::vector<std::string> args);

    static std::string DisplayName() { return s_display->Name(); }
    static bool HasDisplay() { return s_display != nullptr; }

    std::filesystem::path dump = dir.path() / "dump";

private:
    static std::unique_ptr<VirtualDisplay> s_display;
    static std::string s_why;
    std::future<ProgramResult> m_run;
};

// The dump's blocks in their order, each from its "== EVENT" line.
std::vector<std::string> DumpBlocks(const std::string& dumpText);
// The line of the dump block that starts with the control's kind and id ("Button 1005").
std::string ControlLine(const std::string& block, const std::string& control);
// The control's place in its window, from its dump line; all zero when it is not there.
ControlBox ControlPlace(const std::string& block, const std::string& control);
// Expects the dumped list box to show these rows in this order.
void ExpectRowsInOrder(const std::string& block, const std::vector<std::string>& rows);
// A row of a dumped list box with exactly this text; all zero when it is not there.
ControlBox RowPlace(const std::string& block, const std::string& row);
// The window line of the block for this title ("window "T" x,y wxh"), empty when missing.
std::string WindowLine(const std::string& block, const std::string& title);
