// How the real 32-bit QELPcopy.exe starts as a windowed program: from the example installer
// as a person runs it (a windowed NSIS setup.exe with ExecWait), where it shows no console
// window of its own, its agreement has the focus where the template puts it and the
// installer gets the count.
#include "tests/support/FileContent.h"
#include "tests/wine/WineRunFixture.h"

#include <chrono>
#include <thread>

namespace {

class InstallerRun : public WineRun {
protected:
    void SetUp() override {
        WineRun::SetUp();
        if (IsSkipped())
            return;
        if (!IsInstalled("makensis"))
            GTEST_SKIP() << "makensis is not installed (scripts/install-deps installs it)";
        const ProgramResult r = RunProgram(
            {"makensis",
             {"-V2", "-DQELPCOPY=" + std::string(QELP_WINDOWS_BIN) + "/windowdump/QELPcopy.exe",
              "-DEXAMPLES=" + std::string(QELP_SOURCE_DIR) + "/examples",
              "-DOUTFILE=" + setup.string(),
              std::string(QELP_SOURCE_DIR) + "/examples/installer/QELPcopy-example.nsi"},
             {},
             {}});
        ASSERT_EQ(r.exitStatus, 0) << r.out << r.err;
    }

    // The installer in place of the program, under the same Wine and display.
    ProgramRun Launch(std::vector<std::string> args,
                      std::map<std::string, std::string> environment) const override {
        ProgramRun run = WineRun::Launch(std::move(args), std::move(environment));
        for (std::string& arg : run.args) {
            if (arg.ends_with("QELPcopy.exe"))
                arg = setup.string();
        }
        return run;
    }

    // Presses Enter in the installer's window until the file exists (bounded).
    bool PressEnterUntil(const std::filesystem::path& file) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!std::filesystem::exists(file)) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            Xdo({"key", "--clearmodifiers", "Return"});
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        }
        return true;
    }

    // The installer's window, whose title names the page after the installer's name; empty
    // when it is not (or no longer) shown.
    std::string InstallerWindow() {
        const ProgramResult r =
            Xdo({"search", "--onlyvisible", "--name", "^QELPcopy example Setup"});
        return r.exitStatus == 0 ? r.out.substr(0, r.out.find('\n')) : std::string();
    }

    std::filesystem::path setup = dir.path() / "setup.exe";
    std::filesystem::path inst = dir.path() / "inst";
};

TEST_F(InstallerRun, AgreementShowsWithoutAConsoleAndTheInstallerSeesTheCount) {
    Start({"/USER=Jane", "/HOTSYNCDIR=" + WinPath(QELP_WINDOWS_BIN), "/D=" + WinPath(inst)});
    // The directory page and the HotSync Manager's page, each passed with Enter.
    std::string installer;
    for (int i = 0; i < 300 && installer.empty(); ++i) {
        installer = InstallerWindow();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_FALSE(installer.empty());
    std::string block;
    for (int nPage = 0; nPage < 20 && block.empty(); ++nPage) {
        Keys(installer, {"Return"});
        for (int i = 0; i < 10 && !std::filesystem::exists(dump); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        if (std::filesystem::exists(dump))
            block = WaitForDump("modal", "Terms of Agreement");
    }
    const std::string agreement = WaitForWindow("Terms of Agreement");
    ASSERT_FALSE(block.empty() || agreement.empty()) << ReadFile(dump);
    EXPECT_NE(ControlLine(block, "Button 1005").find(" focused \"I Agree\""), std::string::npos)
        << block;
    const ProgramResult consoles = Xdo({"search", "--onlyvisible", "--name", "QELPcopy\\.exe"});
    EXPECT_EQ(consoles.out, "") << "a console window of QELPcopy's is up";
    // The agreement has the keyboard without anyone activating it: Enter goes to it.
    std::string active;
    for (int i = 0; i < 50 && active != agreement; ++i) {
        active = Xdo({"getactivewindow"}).out;
        active = active.substr(0, active.find('\n'));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_EQ(active, agreement) << "the window with the keyboard is not the agreement";
    Xdo({"key", "--clearmodifiers", "Return"});
    ASSERT_TRUE(PressEnterUntil(inst / "installer-result.txt"));
    EXPECT_EQ(ReadFile(inst / "installer-result.txt"), "QELPcopy exit code: 5");
    EXPECT_NE(ReadFile(inst / "QELPcopy.log").find("License: Accepted"), std::string::npos)
        << ReadFile(inst / "QELPcopy.log");
    // The installer's last page, closed with Enter too.
    for (int i = 0; i < 50 && !InstallerWindow().empty(); ++i) {
        Xdo({"key", "--clearmodifiers", "Return"});
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    Finish();
}

} // namespace
