// A source written to while the program copies it, at a known point of its copy made by a
// preloaded shim: the copy may hold a mix of old and new bytes, so the file fails. It is left
// out of the count and the log, an older copy of it stays as it was, nothing else is left in
// the folder, and the other files go on.
#include "tests/support/FileContent.h"
#include "tests/support/InstallRun.h"

#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

class ChangingSource : public InstallRun {};

TEST_F(ChangingSource, ASourceChangedWhileCopiedIsLeftOutAndTheOlderCopyKept) {
    struct Case {
        const char* how;
        bool bApplication; // handed to the install aide rather than copied by the program
    };
    // "writer": another program opens the file for writing while it is copied, and is let go
    // of at once rather than when the copy ends.
    const Case kCases[] = {{"shrink", false},
                           {"grow", false},
                           {"rewrite", false},
                           {"writer", false},
                           {"shrink", true}};
    for (const Case& c : kCases) {
        fs::remove_all(work / "in");
        fs::remove_all(root / "JaneS");
        const std::string extension = c.bApplication ? ".app" : ".dat";
        const std::string pattern = Files("in", {"a" + extension, "c" + extension}, extension);
        const fs::path changing = work / "in" / ("b" + extension);
        WriteFile(changing, std::string(1 << 20, 'b'));
        // An old time, so that writing to the file shows in its time as well as its size.
        fs::last_write_time(changing, fs::file_time_type::clock::now() - std::chrono::hours(48));
        const fs::file_time_type before = fs::last_write_time(changing);
        const fs::path folder = root / "JaneS" / (c.bApplication ? "Install" : "QELP");
        WriteFile(folder / changing.filename(), "an older copy");

        ProgramRun run = Program(
            {"-username", "Jane", c.bApplication ? "-applicationpath" : "-datapath", pattern});
        run.environment["LD_PRELOAD"] = COPY_FAULT_SHIM_PATH;
        run.environment["QELP_CHANGE"] = changing.string();
        run.environment["QELP_CHANGE_HOW"] = c.how;
        run.environment["QELP_WRITER_REPORT"] = (dir.path() / "writer").string();
        // A sanitizer runtime wants to be loaded first; here the shim must be.
        run.environment["ASAN_OPTIONS"] = "verify_asan_link_order=0";
        const ProgramResult r = RunProgram(run);

        const std::string what = std::string(c.how) + " " + changing.filename().string();
        EXPECT_NE(fs::last_write_time(changing), before) << what << ": the shim changed nothing";
        EXPECT_EQ(r.exitStatus, 2) << what << ": " << r.err;
        if (std::string_view(c.how) == "writer") {
            EXPECT_EQ(ReadFile(dir.path() / "writer"), "let go") << "the writer waited";
        }
        const std::string line = c.bApplication ? "ApplicationFile: " : "DataFile: ";
        EXPECT_TRUE(Logged(line + "a" + extension)) << what;
        EXPECT_FALSE(Logged(line + "b" + extension)) << what;
        EXPECT_TRUE(Logged(line + "c" + extension)) << what;
        EXPECT_EQ(ReadFile(folder / changing.filename()), "an older copy") << what;
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names,
                  (std::vector<std::string>{"a" + extension, "b" + extension, "c" + extension}))
            << what;
    }
}

} // namespace
