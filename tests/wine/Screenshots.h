// Pictures of every window the run shows, for the documentation, taken the same way for
// a windowed backend: Run is the fixture that starts the program on its display.
#pragma once

#include "tests/fltk/WindowedRunFixture.h"
#include "tests/support/FileContent.h"

template <class Run> class ScreenshotsOf : public Run {
protected:
    void SetUp() override {
        Run::SetUp();
        if (this->IsSkipped())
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
                                            {{"DISPLAY", this->DisplayName()}}});
        EXPECT_EQ(r.exitStatus, 0) << r.err;
        EXPECT_GT(std::filesystem::exists(file) ? std::filesystem::file_size(file) : 0, 1000u)
            << file;
    }

    // Waits for the modal window and takes it.
    std::string TakeModal(const std::string& event, const std::string& title,
                          const std::string& name) {
        const std::string block = this->WaitForDump(event, title);
        const std::string window = this->WaitForWindow(title);
        EXPECT_FALSE(block.empty() || window.empty()) << ReadFile(this->dump);
        if (!window.empty())
            Take(window, name);
        return window;
    }

    // The scenes of scripts/screenshots: the example pack's agreement, notes and applications
    // and a store of a few users in an order of their own.
    void TakeEveryWindow() {
        const std::string examples = this->WinPath(QELP_SOURCE_DIR "/examples");
        const std::filesystem::path& store = this->root;
        WriteFile(store / "users", "3\tMariaG\tMaria Garcia\n1\tJaneS\tJane Smith\n"
                                   "5\tTomW\tTom Wilson\n2\tAdamB\tAdam Brown\n"
                                   "4\tChrisL\tChris Lee\n");
        for (const char* folder : {"JaneS", "AdamB", "MariaG", "TomW", "ChrisL"})
            std::filesystem::create_directories(store / folder);

        this->Start({"-licensepath", examples + "\\license.txt", "-username", "Jane Smith"});
        this->Keys(TakeModal("modal", "Terms of Agreement", "agreement"), {"Escape"});
        this->Finish();

        this->Start({"-username", "Jane Smith", "-readmepath", examples + "\\readme.txt"});
        this->Keys(TakeModal("modal", "Installation Notes", "notes"), {"Return"});
        this->Finish();

        this->Start({});
        this->Keys(TakeModal("modal", "HotSync User List", "userlist"), {"Escape"});
        this->Keys(TakeModal("message", "QELPcopy", "error"), {"Return"});
        this->Finish();

        this->Start({"-username", "Jane Smith", "-readmepath", "readme.txt"});
        this->Keys(TakeModal("message", "QELPcopy", "warning"), {"Return"});
        this->Finish();

        // The bar part-way: the second of the three applications is held while it is taken;
        // its line is on the screen before the install aide is called.
        WriteFile(store / "hold", "INSTAIDE.dll 103 notepad.app\n");
        this->Start({"-username", "Jane Smith", "-progress", "-datapath",
                     examples + "\\data\\*.dat", "-applicationpath", examples + "\\apps\\*.app"});
        const std::string painted =
            this->WaitForDump("painted", this->ShownPath(std::filesystem::path(QELP_SOURCE_DIR) /
                                                         "examples" / "apps" / "notepad.app"));
        const std::string progress = this->WaitForWindow("Copying...");
        ASSERT_FALSE(painted.empty() || progress.empty()) << ReadFile(this->dump);
        Take(progress, "progress");
        std::filesystem::remove(store / "hold");
        this->Finish();
    }
};
