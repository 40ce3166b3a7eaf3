// When the toolkit is loaded, and what the run does when it cannot have windows.
#include "tests/fltk/WindowedRunFixture.h"
#include "tests/support/FileContent.h"
#include "tests/terminal/PtyRun.h"

#include <algorithm>
#include <dlfcn.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The build's private folder: the manager's libraries and the window module.
const fs::path kPrivateDir = fs::path(QELPCOPY_PATH).parent_path() / QELP_PRIVATE_FROM_BINDIR;

bool LoadsModule(const ProgramResult& r) {
    return r.err.find("libqelp_fltk.so") != std::string::npos;
}
bool LoadsToolkit(const ProgramResult& r) {
    return r.err.find("libfltk") != std::string::npos;
}

TEST(ToolkitLinking, ProgramItselfLinksNeitherTheToolkitNorX11) {
    const ProgramResult r = RunProgram({"/usr/bin/ldd", {QELPCOPY_PATH}, {}, {}});
    ASSERT_EQ(r.exitStatus, 0) << r.err;
    EXPECT_EQ(r.out.find("libfltk"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("libX11"), std::string::npos) << r.out;
}

TEST_F(WindowedRun, RunThatShowsNothingNeverLoadsTheToolkit) {
    Start({"-username", "Jane"}, {{"LD_DEBUG", "files"}});
    const ProgramResult r = Finish();
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_FALSE(LoadsModule(r) || LoadsToolkit(r)) << r.err;
    EXPECT_EQ(Log(), LogOf({"UserName: Jane", "UserPath: " + Destination(), "QELPcopy: Done"}));
}

// The module is loaded but declines, and the run goes on without a person: its message
// on standard error, its log as ever.
TEST_F(WindowedRun, WithoutADisplayOrAFontTheRunGoesOnWithoutWindows) {
    WriteFile(dir.path() / "fonts.conf",
              "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"
              "<fontconfig><cachedir>" +
                  (dir.path() / "font-cache").string() + "</cachedir></fontconfig>\n");
    struct Case {
        const char* why;
        std::map<std::string, std::string> environment;
    };
    const Case cases[] = {
        {"no X server on the display", {{"DISPLAY", ":4095"}}},
        {"no font at all", {{"FONTCONFIG_FILE", (dir.path() / "fonts.conf").string()}}},
    };
    const std::string message = "Could not get the HotSync user ID for user Nobody, error code -1";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        auto environment = c.environment;
        environment.emplace("LD_DEBUG", "files");
        Start({"-username", "Nobody"}, environment);
        const ProgramResult r = Finish();
        EXPECT_EQ(r.exitStatus, 255);
        EXPECT_TRUE(LoadsModule(r)) << r.err;
        EXPECT_NE(r.err.find("QELPcopy: error: " + message + "\n"), std::string::npos) << r.err;
        EXPECT_EQ(ReadFile(dump), "") << "no window was shown";
        EXPECT_EQ(Log(), LogOf({"UserName: Nobody", "Error: " + message, "QELPcopy aborted"}));
    }
}

// A module that is there but cannot be loaded is reported under the application's title,
// and the run goes on without windows. The program runs from a folder of its own, with a
// file in the module's place that is no library.
TEST_F(InstallRun, ModuleThatCannotBeLoadedIsReportedAndTheRunGoesOn) {
    const std::filesystem::path bin = dir.path() / "bin";
    const std::filesystem::path module = bin / QELP_PRIVATE_FROM_BINDIR / "libqelp_fltk.so";
    std::filesystem::create_directories(module.parent_path());
    std::filesystem::copy_file(QELPCOPY_PATH, bin / "QELPcopy");
    WriteFile(module, "no library\n");
    ProgramRun run = Program({"-username", "Nobody"});
    run.program = (bin / "QELPcopy").string();
    run.environment.emplace("DISPLAY", ":4095");
    run.environment.emplace(
        "LD_LIBRARY_PATH",
        (std::filesystem::path(QELPCOPY_PATH).parent_path() / QELP_PRIVATE_FROM_BINDIR).string());
    const ProgramResult r = RunProgram(run);
    EXPECT_EQ(r.exitStatus, 255);
    const std::string message = "Could not get the HotSync user ID for user Nobody, error code -1";
    EXPECT_EQ(r.err.rfind("QELPcopy: no windows: " + module.string() + ": ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find("\nQELPcopy: error: " + message + "\n"), std::string::npos) << r.err;
    EXPECT_EQ(Log(), LogOf({"UserName: Nobody", "Error: " + message, "QELPcopy aborted"}));
}

// With the windows lost but a person at the terminal, the person answers the agreement there.
TEST_F(InstallRun, ModuleThatCannotBeLoadedLeavesTheAgreementToAPersonAtTheTerminal) {
    const fs::path bin = dir.path() / "bin";
    const fs::path module = bin / QELP_PRIVATE_FROM_BINDIR / "libqelp_fltk.so";
    fs::create_directories(module.parent_path());
    fs::copy_file(QELPCOPY_PATH, bin / "QELPcopy");
    WriteFile(module, "no library\n");
    WriteFile(work / "license.txt", "Terms\n");
    const ProgramRun program = Program({"-licensepath", "license.txt", "-username", "Jane"});
    PtyOptions options;
    options.cwd = program.cwd;
    options.environment = program.environment;
    options.environment.emplace("LD_LIBRARY_PATH", kPrivateDir.string());
    options.environment.emplace("DISPLAY", ":4095");
    options.unset = {"WAYLAND_DISPLAY"};
    CPtyRun run((bin / "QELPcopy").string(), program.args, options);
    ASSERT_TRUE(run.WaitFor("[I Agree] [Quit] > ")) << run.Screen();
    run.Type("I Agree\r");
    EXPECT_EQ(run.Finish(), 0) << run.Screen();
    EXPECT_NE(run.Screen().find("QELPcopy: no windows: " + module.string() + ": "),
              std::string::npos)
        << run.Screen();
    EXPECT_EQ(Log(), LogOf({"LicenseFile: license.txt", "License: Accepted", "UserName: Jane",
                            "UserPath: " + Destination(), "QELPcopy: Done"}));
}

// The program started from a file in another folder, in a mount namespace of its own where
// /proc may be hidden and the folder it was installed to may hold the build's private
// folder. The mounts are made in the child between fork and exec, with paths made before.
class MovedProgramRun : public WindowedRun {
protected:
    void SetUp() override {
        WindowedRun::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        if (::geteuid() != 0)
            GTEST_SKIP() << "needs root to mount in a namespace of the run's own";
        if (!fs::is_directory(kInstalledDir.parent_path()))
            GTEST_SKIP() << "no folder " << kInstalledDir.parent_path() << " to mount on";
        fs::create_directories(program.parent_path());
        WriteFile(work / "license.txt", "Terms\n");
    }

    ProgramRun Launch(std::vector<std::string> args,
                      std::map<std::string, std::string> environment) const override {
        ProgramRun run = WindowedRun::Launch(std::move(args), std::move(environment));
        std::replace(run.args.begin(), run.args.end(), ProgramPath(), program.string());
        // The run path from the program's own folder reaches the manager's libraries from the
        // build's folder only, and only through /proc.
        run.environment["LD_LIBRARY_PATH"] = kPrivateDir.string();
        return run;
    }

    // The mounts of the run: /proc hidden or not, the installed folder holding the build's
    // private folder, or nothing at all.
    std::function<bool()> Mounts(bool bHideProc, bool bInstalled) const {
        return [this, bHideProc, bInstalled] {
            if (::unshare(CLONE_NEWNS) != 0 ||
                ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
                return false;
            if (bHideProc && ::mount("tmpfs", "/proc", "tmpfs", 0, "size=4k") != 0)
                return false;
            if (::mount("tmpfs", installedParent.c_str(), "tmpfs", 0, "size=64k") != 0 ||
                ::mkdir(installedDir.c_str(), 0755) != 0)
                return false;
            return !bInstalled || ::mount(privateDir.c_str(), installedDir.c_str(), nullptr,
                                          MS_BIND, nullptr) == 0;
        };
    }

    const fs::path kInstalledDir = QELP_INSTALLED_PRIVATE_DIR;
    const std::string installedDir = kInstalledDir.string();
    const std::string installedParent = kInstalledDir.parent_path().string();
    const std::string privateDir = kPrivateDir.string();
    fs::path program = dir.path() / "elsewhere" / "QELPcopy";
};

// Found from the program's own file as the loader was handed it where /proc is not there to
// name it, or from the folder the program was installed to when its copy or hard link is
// elsewhere.
TEST_F(MovedProgramRun, WindowModuleIsFoundWithoutProcAndFromACopyElsewhere) {
    struct Case {
        const char* why;
        bool bCopy; // else a symbolic link to the build's program
        bool bHideProc;
    };
    const Case cases[] = {
        {"linked from another folder, no /proc", false, true},
        {"copied to another folder", true, false},
        {"copied to another folder, no /proc", true, true},
    };
    // A program built with the sanitizers reads its options from /proc and its leak check
    // stops at the exit without it: the sanitizer build leaves out the runs without /proc.
    const bool bSanitized = ::dlsym(RTLD_DEFAULT, "__asan_init") != nullptr;
    for (const Case& c : cases) {
        if (c.bHideProc && bSanitized)
            continue;
        SCOPED_TRACE(c.why);
        fs::remove(program);
        if (c.bCopy)
            fs::copy_file(ProgramPath(), program);
        else
            fs::create_symlink(ProgramPath(), program);
        Start({"-licensepath", "license.txt", "-username", "Jane"}, {},
              Mounts(c.bHideProc, c.bCopy));
        const std::string window = WaitForWindow("Terms of Agreement");
        EXPECT_FALSE(window.empty()) << "no agreement window";
        if (!window.empty())
            Keys(window, {"Return"});
        const ProgramResult r = Finish();
        EXPECT_EQ(r.exitStatus, 0) << r.err;
        EXPECT_EQ(Log(), LogOf({"LicenseFile: license.txt", "License: Accepted", "UserName: Jane",
                                "UserPath: " + Destination(), "QELPcopy: Done"}))
            << r.err;
    }
}

// On a display that works, an agreement that cannot be shown for want of the module is a
// failure of the run, never a refusal; the error names every place the module was looked for.
TEST_F(MovedProgramRun, ModuleFoundNowhereEndsTheRunAsAnAgreementNotShown) {
    fs::copy_file(ProgramPath(), program);
    Start({"-licensepath", "license.txt", "-username", "Jane"}, {}, Mounts(false, false));
    const ProgramResult r = Finish();
    EXPECT_EQ(r.exitStatus, 255);
    EXPECT_EQ(r.err, "QELPcopy: no windows: no window module at " + program.parent_path().string() +
                         "/" QELP_PRIVATE_FROM_BINDIR "/libqelp_fltk.so or " + installedDir +
                         "/libqelp_fltk.so\n"
                         "QELPcopy: Terms of Agreement: cannot be shown without the window "
                         "module\n"
                         "QELPcopy: error: Could not show the license file license.txt\n");
    EXPECT_EQ(Log(),
              LogOf({"LicenseFile: license.txt",
                     "Error: Could not show the license file license.txt", "QELPcopy aborted"}));
    EXPECT_FALSE(fs::exists(dump)) << ReadFile(dump);
}

} // namespace
