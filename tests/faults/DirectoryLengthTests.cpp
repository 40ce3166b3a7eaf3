// The program gives the manager's libraries room for 512 characters of a directory. One of
// 512 fits and is used; a longer one is refused by the library and ends the run with its
// error code, and nothing is written past the room.
#include "tests/support/FileContent.h"
#include "tests/support/InstallRun.h"

namespace {

namespace fs = std::filesystem;

// The path, then components of at most 100 letters until the whole is exactly length
// characters; without a path to begin with it is relative. It never ends in "/".
std::string PathOfLength(std::string path, std::size_t length) {
    for (;;) {
        const std::size_t separator = path.empty() ? 0 : 1;
        const std::size_t left = length - path.size() - separator;
        path += std::string(separator, '/');
        if (left <= 100)
            return path + std::string(left, 'd');
        path += std::string(left == 101 ? 99 : 100, 'd');
    }
}

class DirectoryLength : public InstallRun {};

TEST_F(DirectoryLength, FiveHundredTwelveCharactersFitAndMoreAreRefused) {
    struct Case {
        bool bRoot; // the root directory; else the user's directory
        std::size_t length;
    };
    const Case kCases[] = {{false, 512}, {false, 513}, {false, 600},
                           {true, 512},  {true, 513},  {true, 600}};
    const std::string pattern = Files("data", {"a.dat"});
    for (const Case& c : kCases) {
        const std::string what =
            std::string(c.bRoot ? "root" : "user directory") + " of " + std::to_string(c.length);
        std::string userDir = "JaneS";
        if (c.bRoot) {
            rootSetting = PathOfLength(dir.path().string(), c.length);
        } else {
            rootSetting.clear();
            userDir = PathOfLength("", c.length);
        }
        const fs::path store = rootSetting.empty() ? root : fs::path(rootSetting);
        ASSERT_EQ((c.bRoot ? store.string() : userDir).size(), c.length);
        fs::create_directories(store / userDir);
        WriteFile(store / "users", "1\t" + userDir + "\tJane\n");

        const ProgramResult r = Run({"-username", "Jane", "-datapath", pattern});
        const fs::path destination = store / userDir / "QELP";
        if (c.length <= 512) {
            EXPECT_EQ(r.exitStatus, 1) << what << ": " << r.err;
            EXPECT_EQ(Log(), LogOf({"UserName: Jane", "UserPath: " + destination.string() + "/",
                                    "DataSource: " + pattern,
                                    "DataDestination: " + destination.string() + "/",
                                    "DataFile: a.dat", "QELPcopy: Done"}))
                << what;
            EXPECT_EQ(ReadFile(destination / "a.dat"), "content of a.dat") << what;
            continue;
        }
        const std::string message = std::string("Could not get the HotSync ") +
                                    (c.bRoot ? "root directory" : "user directory") +
                                    " for user Jane, error code -5";
        EXPECT_EQ(r.exitStatus, 255) << what;
        EXPECT_EQ(r.err, "QELPcopy: error: " + message + "\n") << what;
        EXPECT_EQ(Log(), LogOf({"UserName: Jane", "Error: " + message, "QELPcopy aborted"}))
            << what;
        EXPECT_FALSE(fs::exists(destination)) << what;
    }
}

} // namespace
