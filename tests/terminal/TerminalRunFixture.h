// The real program at a terminal with no display, the test typing the answers.
#pragma once

#include "tests/support/InstallRun.h"
#include "tests/terminal/PtyRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

class TerminalRun : public InstallRun {
protected:
    std::unique_ptr<CPtyRun> Start(const std::vector<std::string>& args, PtyOptions options = {}) {
        const ProgramRun program = Program(args);
        options.cwd = program.cwd;
        options.environment.insert(program.environment.begin(), program.environment.end());
        auto run = std::make_unique<CPtyRun>(program.program, program.args, options);
        EXPECT_TRUE(run->Started());
        return run;
    }
};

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
