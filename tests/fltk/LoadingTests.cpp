// When the toolkit is loaded, and what the run does when it cannot have windows.
#include "tests/fltk/WindowedRunFixture.h"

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

} // namespace
