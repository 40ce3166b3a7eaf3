// The Windows program's dialogs at the screen's resolution: at 96 dots per inch (100 %) they
// have their templates' sizes, at 144 (150 %) the system scales them with their dialog font,
// since the program says it scales itself: every control and the dialog half as large again
// (the font's height rounds to a little more), and no control reaches past the dialog.
#include "tests/support/FileContent.h"
#include "tests/wine/Screenshots.h"
#include "tests/wine/WineRunFixture.h"

#include <sstream>

namespace {

// A dump block's window and controls by their dump names ("window", "Button 1005").
std::map<std::string, ControlBox> Places(const std::string& block) {
    std::map<std::string, ControlBox> places;
    std::istringstream lines(block);
    for (std::string line; std::getline(lines, line);) {
        ControlBox box;
        char kind[32] = {};
        int nID = 0;
        if (line.rfind("window \"", 0) == 0) {
            const std::size_t at = line.rfind("\" ");
            if (std::sscanf(line.c_str() + at + 2, "%d,%d %dx%d", &box.x, &box.y, &box.w, &box.h) ==
                4)
                places["window"] = box;
        } else if (line.rfind("    ", 0) != 0 &&
                   std::sscanf(line.c_str(), " %31s %d %d,%d %dx%d", kind, &nID, &box.x, &box.y,
                               &box.w, &box.h) == 6) {
            places[std::string(kind) + " " + std::to_string(nID)] = box;
        }
    }
    return places;
}

struct Scene {
    const char* name;
    std::vector<std::string> args;
    const char* title;
    const char* key;   // answers it; nullptr: the run goes on once the install aide lets it
    bool bThenMessage; // the answer brings up the program's message box, answered with Enter
    // Width and height at 100 % of the window and of one control of it.
    const char* control;
    ControlBox window100, control100;
};

class ScaledDialogs : public ScreenshotsOf<WineRun> {
protected:
    void TearDown() override {
        if (!IsSkipped()) {
            EXPECT_TRUE(SetDotsPerInch(96));
        }
        ScreenshotsOf<WineRun>::TearDown();
    }

    // The scene's dialog as the dump reports it; a screenshot of it named shot unless empty.
    std::string Show(const Scene& scene, const std::string& shot) {
        if (scene.key == nullptr)
            WriteFile(root / "hold", "INSTAIDE.dll 103\n");
        Start(scene.args);
        const std::string block =
            scene.key == nullptr
                ? WaitForDump("step", DumpText(WinPath(work / "apps" / "clock.app")))
                : WaitForDump("modal", scene.title);
        const std::string window = WaitForWindow(scene.title);
        EXPECT_FALSE(block.empty() || window.empty()) << ReadFile(dump);
        if (!window.empty() && !shot.empty())
            Take(window, shot);
        if (scene.key == nullptr)
            std::filesystem::remove(root / "hold");
        else if (!window.empty())
            Keys(window, {scene.key});
        if (scene.bThenMessage) {
            const std::string box = WaitForDump("message", "QELPcopy").empty()
                                        ? std::string()
                                        : WaitForWindow("QELPcopy");
            EXPECT_FALSE(box.empty()) << ReadFile(dump);
            if (!box.empty())
                Keys(box, {"Return"});
        }
        EXPECT_NE(Finish().exitStatus, -1) << "the run did not end";
        return block;
    }
};

TEST_F(ScaledDialogs, HaveTheTemplatesSizesAt100PercentAndAreScaledNotClippedAt150) {
    WriteFile(work / "readme.txt", "Notes\r\n");
    WriteFile(work / "apps" / "clock.app", "clock");
    const Scene scenes[] = {
        {"agreement",
         {"-licensepath", WinPath(QELP_SOURCE_DIR "/examples/license.txt"), "-username", "Jane"},
         "Terms of Agreement",
         "Escape",
         false,
         "Edit 1004",
         {0, 0, 476, 447},
         {0, 0, 442, 360}},
        {"notes",
         {"-username", "Jane", "-readmepath", "readme.txt"},
         "Installation Notes",
         "Return",
         false,
         "Button 1",
         {0, 0, 476, 447},
         {0, 0, 100, 26}},
        {"userlist",
         {},
         "HotSync User List",
         "Escape",
         true,
         "ListBox 1000",
         {0, 0, 380, 209},
         {0, 0, 210, 131}},
        {"progress",
         {"-username", "Jane", "-progress", "-applicationpath", "apps\\*.app"},
         "Copying...",
         nullptr,
         false,
         "Progress 1001",
         {},
         {}},
    };
    for (const Scene& scene : scenes) {
        SCOPED_TRACE(scene.name);
        ASSERT_TRUE(SetDotsPerInch(96));
        const std::string block100 = Show(scene, "");
        ASSERT_TRUE(SetDotsPerInch(144));
        const std::string block150 =
            Show(scene, scene.name == std::string("agreement") ? "agreement-150" : "");
        const std::map<std::string, ControlBox> at100 = Places(block100);
        const std::map<std::string, ControlBox> at150 = Places(block150);
        ASSERT_TRUE(at100.contains("window") && at100.contains(scene.control)) << block100;
        if (scene.window100.w != 0) {
            EXPECT_EQ(at100.at("window").w, scene.window100.w) << block100;
            EXPECT_EQ(at100.at("window").h, scene.window100.h) << block100;
            EXPECT_EQ(at100.at(scene.control).w, scene.control100.w) << block100;
            EXPECT_EQ(at100.at(scene.control).h, scene.control100.h) << block100;
        }
        ASSERT_EQ(at150.size(), at100.size()) << block100 << block150;
        for (const auto& [name, box] : at100) {
            SCOPED_TRACE(name);
            ASSERT_TRUE(at150.contains(name)) << block150;
            const ControlBox& scaled = at150.at(name);
            // Half as large again, give or take the rounding of the font's size.
            EXPECT_GE(scaled.w * 10, box.w * 14) << block100 << block150;
            EXPECT_LE(scaled.w * 10, box.w * 17) << block100 << block150;
            EXPECT_GE(scaled.h * 10, box.h * 14) << block100 << block150;
            EXPECT_LE(scaled.h * 10, box.h * 17) << block100 << block150;
            if (name == "window")
                continue;
            EXPECT_GE(scaled.x, 0);
            EXPECT_GE(scaled.y, 0);
            EXPECT_LE(scaled.x + scaled.w, at150.at("window").w) << block150;
            EXPECT_LE(scaled.y + scaled.h, at150.at("window").h) << block150;
        }
    }
}

} // namespace
