// Pictures of every window the run shows, for the documentation: scripts/screenshots runs
// this test and copies them to docs/.
#include "tests/fltk/WindowedRunFixture.h"

namespace {

class Screenshots : public WindowedRun {
protected:
    void SetUp() override {
        WindowedRun::SetUp();
        if (IsSkipped())
            return;
        if (!IsInstalled("import"))
            GTEST_SKIP() << "imagemagick's import is not installed";
        std::filesystem::create_directories(QELP_SCREENSHOT_DIR);
    }

    // The window with its frame, as the window manager draws it.
    void Take(const std::string& window, const std::string& name) {
        const std::string file = std::string(QELP_SCREENSHOT_DIR) + "/" + name + ".png";
        std::filesystem::remove(file);
        const ProgramResult r = RunProgram({"/usr/bin/timeout",
                                            {"20", "import", "-frame", "-window", window, file},
                                            {},
                                            {{"DISPLAY", DisplayName()}}});
        EXPECT_EQ(r.exitStatus, 0) << r.err;
        EXPECT_GT(std::filesystem::exists(file) ? std::filesystem::file_size(file) : 0, 1000u)
            << file;
    }

    // Waits for the modal window and takes it.
    std::string TakeModal(const std::string& event, const std::string& title,
                          const std::string& name) {
        const std::string block = WaitForDump(event, title);
        const std::string window = WaitForWindow(title);
        EXPECT_FALSE(block.empty() || window.empty()) << ReadFile(dump);
        if (!window.empty())
            Take(window, name);
        return window;
    }
};

TEST_F(Screenshots, OfEveryWindow) {
    WriteFile(work / "license.txt",
              "Terms of Agreement\r\n\r\nThis software is provided as it is, without warranty "
              "of any kind. By choosing I Agree you accept these terms for the files that "
              "follow.\r\n");
    WriteFile(work / "readme.txt", "The files are installed.\r\n\r\nThey are copied to the "
                                   "handheld at the next HotSync operation.\r\n");
    WriteFile(root / "users", "3\tZ\tzoe\n1\tA\tAdam\n2\tJaneS\tJane Smith\n"
                              "7\tT&&J@1\tTom & Jerry@Home\n5\tC\t@cat\n4\tT\tTab\there\n");
    for (const char* folder : {"Z", "A", "JaneS", "T&&J@1"})
        std::filesystem::create_directories(root / folder);
    WriteFile(work / "apps" / "x&&y@z.app", "app");

    Start({"-licensepath", "license.txt", "-username", "Jane Smith"});
    Keys(TakeModal("modal", "Terms of Agreement", "agreement"), {"Escape"});
    Finish();

    Start({"-username", "Jane Smith", "-readmepath", "readme.txt"});
    Keys(TakeModal("modal", "Installation Notes", "notes"), {"Return"});
    Finish();

    Start({});
    Keys(TakeModal("modal", "HotSync User List", "userlist"), {"Escape"});
    Keys(TakeModal("message", "QELPcopy", "error"), {"Return"});
    Finish();

    Faults("INSTAIDE.dll 103 -1\n");
    Start({"-username", "Tom & Jerry@Home", "-progress", "-applicationpath", "apps/*.app"});
    const std::string box = TakeModal("message", "QELPcopy", "warning");
    // The box is moved off the progress window, which is taken as the warning left it.
    Xdo({"windowmove", "--sync", box, "0", "0"});
    const std::string progress = WaitForWindow("Copying...");
    ASSERT_FALSE(progress.empty());
    Take(progress, "progress");
    Keys(box, {"space"});
    Finish();
}

} // namespace
