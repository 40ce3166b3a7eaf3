// The names of the files to come are looked up before the first is placed, and no longer
// than the bound allows: on a folder where each look-up waits for a server, the bound holds
// for every name, not for every batch of names a thread takes, so that the first file is
// not held back for the look-ups of a batch.
#include "tests/support/FileContent.h"
#include "tests/support/InstallRun.h"

namespace {

namespace fs = std::filesystem;

class SlowLookUp : public InstallRun {};

// 50 ms at 13 ms a look-up is four look-ups a thread and the one under way, for each of up
// to four threads; a batch of names is 64.
TEST_F(SlowLookUp, TheLookUpsStopAtTheBoundWhateverTheBatch) {
    std::vector<std::string> names;
    for (int i = 0; i < 250; ++i)
        names.push_back("f" + std::to_string(1000 + i) + ".dat");
    const std::string pattern = Files("data", names);
    const fs::path folder = root / "JaneS" / "QELP";
    fs::create_directories(folder);
    const fs::path lookUps = dir.path() / "lookups";
    ProgramRun run = Program({"-username", "Jane", "-datapath", pattern});
    run.environment["LD_PRELOAD"] = SLOW_LOOKUP_SHIM_PATH;
    run.environment["ASAN_OPTIONS"] = "verify_asan_link_order=0";
    run.environment["QELP_SLOW_FOLDER"] = fs::canonical(folder).string();
    run.environment["QELP_LOOKUPS"] = lookUps.string();
    const ProgramResult result = RunProgram(run);

    EXPECT_EQ(result.exitStatus, 250) << result.err;
    const int nLookUps = std::stoi("0" + ReadFile(lookUps));
    EXPECT_GT(nLookUps, 0) << "the shim saw no look-up";
    EXPECT_LE(nLookUps, 4 * 6) << "the bound was checked only once a batch";
    EXPECT_EQ(Names(folder), names);
}

} // namespace
