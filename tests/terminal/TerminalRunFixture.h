// The real program at a terminal with no display: a working folder and a stand-in store of
// users of its own, the test typing the answers.
#pragma once

#include "tests/support/TempDir.h"
#include "tests/terminal/PtyRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class TerminalRun : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(work);
        std::filesystem::create_directories(root / "JaneS");
        std::filesystem::create_directories(root / "JohnS");
        WriteFile(root / "users", "1\tJaneS\tJane\n2\tJohnS\tJohn Smith\n");
    }

    std::unique_ptr<CPtyRun> Start(const std::vector<std::string>& args, PtyOptions options = {}) {
        options.cwd = work.string();
        options.environment["HOTSYNC_ROOT"] = root.string();
        auto run = std::make_unique<CPtyRun>(QELPCOPY_PATH, args, options);
        EXPECT_TRUE(run->Started());
        return run;
    }

    std::string Log() const { return ReadFile(work / "QELPcopy.log"); }

    // Files with these names in a folder of the working folder; the pattern, relative to
    // the working folder, that finds them.
    std::string Files(const std::string& folder, const std::vector<std::string>& names,
                      const std::string& suffix) {
        std::filesystem::create_directories(work / folder);
        for (const std::string& name : names)
            WriteFile(work / folder / name, name);
        return folder + "/*" + suffix;
    }

    std::string Destination(const std::string& userDir) const {
        return (root / userDir / "QELP").string() + "/";
    }

    TempDir dir;
    std::filesystem::path work = dir.path() / "work";
    std::filesystem::path root = dir.path() / "sync";
};

// The log's lines joined as the file holds them: CR LF after each, none after the last.
inline std::string LogOf(const std::vector<std::string>& lines) {
    std::string log;
    for (std::size_t i = 0; i < lines.size(); ++i)
        log += lines[i] + (i + 1 < lines.size() ? "\r\n" : "");
    return log;
}

// Each drawing of the progress line: what follows a carriage return that starts no new
// line, up to the next carriage return or line end, without the erase sequence. An erase
// leaves an empty drawing.
inline std::vector<std::string> Drawings(const std::string& screen) {
    std::vector<std::string> drawings;
    for (std::size_t i = 0; i < screen.size(); ++i) {
        if (screen[i] != '\r' || (i + 1 < screen.size() && screen[i + 1] == '\n'))
            continue;
        const std::size_t end = screen.find_first_of("\r\n", i + 1);
        std::string drawing = screen.substr(i + 1, end == std::string::npos ? end : end - i - 1);
        for (std::size_t at; (at = drawing.find("\x1b[K")) != std::string::npos;)
            drawing.erase(at, 3);
        drawings.push_back(drawing);
    }
    return drawings;
}

// The drawings that show the bar.
inline std::vector<std::string> BarDrawings(const std::string& screen) {
    std::vector<std::string> bars = Drawings(screen);
    std::erase_if(bars, [](const std::string& d) { return d.find('%') == std::string::npos; });
    return bars;
}
