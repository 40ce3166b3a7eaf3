// A source file that disappears between the counting pass and the copy, made to happen at
// that moment by a preloaded readdir: the copy or the install aide fails on it, it is left
// out of the count and the log, and the other files go on.
#include "tests/support/InstallRun.h"

namespace {

namespace fs = std::filesystem;

class VanishingSource : public InstallRun {
protected:
    ProgramResult RunVanishing(const fs::path& file, std::vector<std::string> args) {
        ProgramRun run = Program(std::move(args));
        run.environment["LD_PRELOAD"] = VANISH_SHIM_PATH;
        run.environment["QELP_VANISH"] = file.string();
        // A sanitizer runtime wants to be loaded first; here the shim must be.
        run.environment["ASAN_OPTIONS"] = "verify_asan_link_order=0";
        return RunProgram(run);
    }
};

TEST_F(VanishingSource, FileGoneAfterCountingIsLeftOut) {
    struct Case {
        const char* gone;
        const char* left;
    };
    const Case kCases[] = {{"data/b.dat", "DataFile: a.dat"},
                           {"apps/y.app", "ApplicationFile: x.app"}};
    for (const Case& c : kCases) {
        fs::remove_all(work / "data");
        fs::remove_all(work / "apps");
        fs::remove_all(root / "JaneS" / "QELP");
        fs::remove_all(root / "JaneS" / "Install");
        const std::string data = Files("data", {"a.dat", "b.dat"});
        const std::string apps = Files("apps", {"x.app", "y.app"}, ".app");
        const fs::path gone = work / c.gone;
        const ProgramResult r = RunVanishing(
            gone, {"-username", "Jane", "-datapath", data, "-applicationpath", apps, "-progress"});
        EXPECT_FALSE(fs::exists(gone)) << c.gone << ": the shim removed nothing";
        EXPECT_EQ(r.exitStatus, 3) << c.gone << ": " << r.err;
        EXPECT_EQ(r.err, "") << c.gone;
        EXPECT_FALSE(Logged(std::string(c.gone[0] == 'd' ? "DataFile: " : "ApplicationFile: ") +
                            gone.filename().string()))
            << c.gone;
        EXPECT_TRUE(Logged(c.left)) << c.gone;
        EXPECT_EQ(LogLines().back(), "QELPcopy: Done") << c.gone;
        const fs::path placed = c.gone[0] == 'd' ? root / "JaneS" / "QELP" / "b.dat"
                                                 : root / "JaneS" / "Install" / "y.app";
        EXPECT_FALSE(fs::exists(placed)) << c.gone;
    }
}

// Counted, then gone: with progress shown nothing was copied, which is the warning's case.
TEST_F(VanishingSource, OnlyFileGoneIsNothingFound) {
    const std::string data = Files("data", {"only.dat"});
    const ProgramResult r = RunVanishing(work / "data" / "only.dat",
                                         {"-username", "Jane", "-datapath", data, "-progress"});
    const std::string nothing = "There were no files found to be copied for user Jane";
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(r.err, "QELPcopy: warning: " + nothing + "\n");
    EXPECT_EQ(Log(), LogOf({"UserName: Jane", "UserPath: " + Destination(), "DataSource: " + data,
                            "DataDestination: " + Destination(), "Error: " + nothing,
                            "QELPcopy aborted"}));
    EXPECT_TRUE(fs::is_empty(root / "JaneS" / "QELP"));
}

} // namespace
