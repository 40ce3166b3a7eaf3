// When the toolkit is loaded, and what the run does when it cannot have windows.
#include "tests/fltk/WindowedRunFixture.h"
#include "tests/support/FileContent.h"

namespace {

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

} // namespace
