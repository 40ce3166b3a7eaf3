// The Windows program (the 32-bit QELPcopy.exe of the Windows build's windowed tests, with
// its stand-in libraries) under Wine on a display of the test's own, answered as a person would
// answer it; what its real windows show is read back from the Windows backend's test dump
// (QELP_WINDOW_DUMP). The runs share one Wine prefix of their own, made and served with the
// display, since a prefix whose server started without one never shows a window.
#pragma once

#include "tests/fltk/WindowedRunFixture.h"

// The text as the dump quotes it, without the quotes: backslashes doubled.
std::string DumpText(const std::string& text);

class WineRun : public WindowedRun {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;

    ProgramRun Launch(std::vector<std::string> args,
                      std::map<std::string, std::string> environment) const override;

    // A relative path with the Windows program's separator; the destination folder as it
    // logs it; the edit box's lines as the real control holds them.
    std::string Native(const std::string& path) const override;
    std::string LoggedDestination(const std::string& userDir = "JaneS") const override {
        return WinPath(root / userDir / "QELP") + "\\";
    }
    std::string ShownLines(const std::string& text) const override;
    std::string ShownPath(const std::filesystem::path& path) const override {
        return DumpText(WinPath(path));
    }
    // The program's reads are held, by a shim of its own process's kind.
    std::map<std::string, std::string>
    HoldSource(const std::filesystem::path& folder, const std::string& name,
               const std::filesystem::path& release) const override;

    // The screen's resolution the prefix's programs start with, in dots per inch (96 is
    // 100 %, 144 is 150 %); false when it could not be set.
    static bool SetDotsPerInch(int nDots);

    // The path as the Windows program sees it, on the drive Wine maps to "/".
    static std::string WinPath(const std::filesystem::path& path);
    // Jane's destination folder as the Windows program logs it.
    std::string JaneWinDestination() const { return LoggedDestination(); }

private:
    static std::string s_why;
    static bool s_bServed;
    static bool s_bBroken; // installed and built, and yet Wine did not start
};
