// The package build installed as a packager installs it (DESTDIR, prefix /usr, the
// multiarch library folder) and run from there on a virtual display: the program finds
// its window module in the installed layout, and the installed module is the product's,
// which writes no test dump.
#include "tests/fltk/VirtualDisplay.h"
#include "tests/package/PackagedTree.h"
#include "tests/support/FileContent.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

TEST(InstalledTree, ShowsTheAgreementAsAWindow) {
    if (PackageFile().empty())
        GTEST_SKIP() << "no package build in " QELP_PACKAGE_DIR ": run scripts/package first";
    std::string why;
    const std::unique_ptr<VirtualDisplay> display = VirtualDisplay::Start(why);
    // Any failure to get a display skips here, whereas WindowedRun skips only for a missing
    // program.
    if (!display)
        GTEST_SKIP() << "no display for windowed runs: " << why;
    TempDir scratch;
    PackagedRun run{scratch.path() / "root"};
    const ProgramResult installed = RunProgram(
        {"/usr/bin/cmake", {"--install", QELP_PACKAGE_DIR}, {}, {{"DESTDIR", run.root.string()}}});
    ASSERT_EQ(installed.exitStatus, 0) << installed.err;
    // Checked before the run, so a module that was not installed shows up here and not as a window
    // that never appears.
    ASSERT_TRUE(std::filesystem::is_regular_file(run.root / "usr" / MultiarchLibDir() / "qelpcopy" /
                                                 "libqelp_fltk.so"));
    WriteFile(run.work / "license.txt", "Terms\n");

    ProgramRun program =
        run.Program("QELPcopy", {"-licensepath", "license.txt", "-username", "Jane Smith"});
    // Empties the list of variables to remove, so the run keeps those it inherits.
    program.unset = {};
    program.environment.emplace("DISPLAY", display->Name());
    // Set only so that the last check can show that the installed module writes nothing there.
    program.environment.emplace("QELP_WINDOW_DUMP", (scratch.path() / "dump").string());
    program.limit = std::chrono::seconds(60);
    // Returns while the program runs, so the test can answer the window; FinishProgram collects
    // the result. The limit of 60 s leaves room for the 30 s search below.
    StartedProgram started = StartProgram(program);

    auto xdotool = [&display](std::vector<std::string> args) {
        args.insert(args.begin(), {"10", "xdotool"});
        return RunProgram({"/usr/bin/timeout", args, {}, {{"DISPLAY", display->Name()}}});
    };
    std::string window;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // With no dump to read, the window's title on the display is the only sign that the agreement
    // is up.
    while (window.empty() && std::chrono::steady_clock::now() < deadline) {
        const ProgramResult r =
            xdotool({"search", "--onlyvisible", "--name", "^Terms of Agreement$"});
        if (r.exitStatus == 0 && !r.out.empty())
            window = r.out.substr(0, r.out.find('\n'));
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    // Not an ASSERT, so that FinishProgram is still reached for the started program.
    EXPECT_FALSE(window.empty()) << "no agreement window on the display";
    if (!window.empty())
        xdotool({"windowactivate", "--sync", window, "key", "Escape"});
    const ProgramResult r = FinishProgram(started);

    // A refused agreement still exits with 0, so only the log tells it from an accepted one. The
    // log's last line has no line end.
    EXPECT_EQ(r.exitStatus, 0) << r.err;
    EXPECT_EQ(ReadFile(run.work / "QELPcopy.log"),
              "LicenseFile: license.txt\r\nLicense: Rejected\r\nQELPcopy aborted");
    EXPECT_FALSE(std::filesystem::exists(scratch.path() / "dump"))
        << "the installed module reads no test variable";
}

} // namespace
