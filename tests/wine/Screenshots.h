// Pictures of every window the run shows, for the documentation, taken the same way for
// a windowed backend: Run is the fixture that starts the program on its display.
#pragma once

#include "tests/fltk/WindowedRunFixture.h"
#include "tests/support/FileContent.h"

#include <cstdlib>
#include <cstring>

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

    void TakeEveryWindow() {
        const std::filesystem::path& workFolder = this->work;
        const std::filesystem::path& store = this->root;
        WriteFile(workFolder / "license.txt",
                  "Terms of Agreement\r\n\r\nThis software is provided as it is, without "
                  "warranty of any kind. By choosing I Agree you accept these terms for the "
                  "files that follow.\r\n");
        WriteFile(workFolder / "readme.txt",
                  "The files are installed.\r\n\r\nThey are copied to the "
                  "handheld at the next HotSync operation.\r\n");
        WriteFile(store / "users", "3\tZ\tzoe\n1\tA\tAdam\n2\tJaneS\tJane Smith\n"
                                   "7\tT&&J@1\tTom & Jerry@Home\n5\tC\t@cat\n4\tT\tTab\there\n");
        for (const char* folder : {"Z", "A", "JaneS", "T&&J@1"})
            std::filesystem::create_directories(store / folder);
        WriteFile(workFolder / "apps" / "x&&y@z.app", "app");

        this->Start({"-licensepath", "license.txt", "-username", "Jane Smith"});
        this->Keys(TakeModal("modal", "Terms of Agreement", "agreement"), {"Escape"});
        this->Finish();

        this->Start({"-username", "Jane Smith", "-readmepath", "readme.txt"});
        this->Keys(TakeModal("modal", "Installation Notes", "notes"), {"Return"});
        this->Finish();

        this->Start({});
        this->Keys(TakeModal("modal", "HotSync User List", "userlist"), {"Escape"});
        this->Keys(TakeModal("message", "QELPcopy", "error"), {"Return"});
        this->Finish();

        this->Faults("INSTAIDE.dll 103 -1\n");
        this->Start(
            {"-username", "Tom & Jerry@Home", "-progress", "-applicationpath", "apps/*.app"});
        const std::string box = TakeModal("message", "QELPcopy", "warning");
        // The box is moved off the progress window, which is taken as the warning left it.
        this->Xdo({"windowmove", "--sync", box, "0", "0"});
        const std::string progress = this->WaitForWindow("Copying...");
        ASSERT_FALSE(progress.empty());
        Take(progress, "progress");
        // Moved, the box is dismissed by a click on its OK button, at the middle of its foot:
        // Wine's box may keep the keyboard focus where it was before the move.
        const ProgramResult geometry = this->Xdo({"getwindowgeometry", "--shell", box});
        int nWidth = 0;
        int nHeight = 0;
        for (const char* key : {"WIDTH=", "HEIGHT="}) {
            const std::size_t at = geometry.out.find(key);
            ASSERT_NE(at, std::string::npos) << geometry.out;
            (key[0] == 'W' ? nWidth : nHeight) =
                std::atoi(geometry.out.c_str() + at + std::strlen(key));
        }
        this->ClickAt(box, nWidth / 2, nHeight - 22);
        this->Finish();
    }
};
