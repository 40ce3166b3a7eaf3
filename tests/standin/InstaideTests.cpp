/*
 * Installs files for a user through INSTAIDE_103 and INSTAIDE_106 and compares the user's Install
 * folder before and after. 103 copies a file but needs the folder to exist; 106 makes the folder
 * and copies nothing, so a first install runs 103, 106, 103. Sources lie outside the root, which
 * keeps them apart from what the calls create. A hold file in the root can keep a call waiting,
 * and that test runs its calls on other threads.
 */
#include "tests/standin/StandinTest.h"

#include "hotsync/INSTAIDE.h"

#include <chrono>
#include <future>
#include <map>
#include <sys/stat.h>

namespace {

using Folder = std::map<std::string, std::string>;

class InstaideTest : public StandinTest {
protected:
    // Only the users file is written. The Install folder is left out on purpose, as its absence is
    // what makes a first 103 ask for 106.
    void SetUp() override {
        StandinTest::SetUp();
        WriteUsers("1\tjane\tJane\n");
    }

    fs::path Install() const { return Root() / "jane" / "Install"; }

    // A file to install, outside the root.
    std::string Source(const std::string& name, std::string_view text) const {
        // The same name gives the same path, so a second call overwrites the earlier source.
        const fs::path path = Temp() / "from" / name;
        WriteFile(path, text);
        return path.string();
    }

    // Every entry of the folder by name, with a file's bytes or "<dir>".
    static Folder Contents(const fs::path& folder) {
        Folder contents;
        // Lists one level only. The map sorts by name, so two listings compare equal whatever
        // order the directory gives.
        for (const fs::directory_entry& entry : fs::directory_iterator(folder))
            contents[entry.path().filename().string()] =
                entry.is_directory() ? "<dir>" : ReadFile(entry.path());
        return contents;
    }
};

TEST_F(InstaideTest, FirstInstallAsksFor106ThenCopiesAndLaterReplaces) {
    const std::string tool = Source("tool.app", "version 1");
    EXPECT_EQ(INSTAIDE_103("Jane", tool.c_str()), INSTAIDE_RETRY_AFTER_106);
    // Asking for 106 must not make the folder itself.
    EXPECT_FALSE(fs::exists(Install()));

    EXPECT_EQ(INSTAIDE_106("Jane", tool.c_str()), 0);
    ASSERT_TRUE(fs::is_directory(Install()));
    EXPECT_EQ(Contents(Install()), Folder{}) << "106 only makes the folder";

    EXPECT_EQ(INSTAIDE_103("Jane", tool.c_str()), 0);
    EXPECT_EQ(Contents(Install()), (Folder{{"tool.app", "version 1"}}));

    // Rewrites the file that tool already names, so the next call sees a new version at the same
    // path.
    Source("tool.app", "version 2, longer");
    EXPECT_EQ(INSTAIDE_103("Jane", tool.c_str()), 0);
    EXPECT_EQ(Contents(Install()), (Folder{{"tool.app", "version 2, longer"}}));
    EXPECT_EQ(ReadFile(tool), "version 2, longer") << "the source stays";
}

// A hold limited to a file holds the calls for that file alone, so that a test can look at
// the program part-way through a list of files.
TEST_F(InstaideTest, AHoldForOneFileLetsTheOthersThrough) {
    // Makes the Install folder, without which the calls below would answer -512 and not 0. The
    // source need not exist for this.
    INSTAIDE_106("Jane", "/nowhere/first.app");
    const std::string first = Source("first.app", "1");
    const std::string held = Source("held.app", "2");
    WriteFile(Root() / "hold", "INSTAIDE.dll 103 held.app\n");
    // The async policy forces a thread of its own; a deferred call would not start until get() and
    // wait_for could not time it.
    auto other =
        std::async(std::launch::async, [&first] { return INSTAIDE_103("Jane", first.c_str()); });
    ASSERT_EQ(other.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(other.get(), 0);
    auto holding =
        std::async(std::launch::async, [&held] { return INSTAIDE_103("Jane", held.c_str()); });
    // A held call times out however slow the machine is, so the short wait cannot fail by chance;
    // the ten seconds elsewhere are only an upper limit.
    EXPECT_EQ(holding.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout);
    EXPECT_FALSE(fs::exists(Install() / "held.app"));
    // Taking the whole file away lifts the hold. It must go before holding leaves scope, because
    // the future of std::async waits in its destructor for the call to end.
    fs::remove(Root() / "hold");
    ASSERT_EQ(holding.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(holding.get(), 0);
    EXPECT_EQ(ReadFile(Install() / "held.app"), "2");
}

TEST_F(InstaideTest, CopyKeepsTheSourcePermissions) {
    const std::string tool = Source("tool.app", "x");
    // Mode 0640, which a copy made with the usual default of 0644 would not match by accident.
    fs::permissions(tool, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_EQ(INSTAIDE_106("Jane", tool.c_str()), 0);
    ASSERT_EQ(INSTAIDE_103("Jane", tool.c_str()), 0);
    EXPECT_EQ(fs::status(Install() / "tool.app").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// Neither a nor a/b exists at first, so the whole chain is made, and a second call finds it there
// and still answers 0.
TEST_F(InstaideTest, Ordinal106MakesMissingUserDirectoriesAndMayRepeat) {
    WriteUsers("1\ta/b\tNested\n");
    EXPECT_EQ(INSTAIDE_106("Nested", "/nowhere/tool.app"), 0);
    EXPECT_TRUE(fs::is_directory(Root() / "a" / "b" / "Install"));
    EXPECT_EQ(INSTAIDE_106("Nested", "/nowhere/tool.app"), 0);
}

// The Install folder holds an older tool.app and a folder busy.app that no copy can replace; a
// refused file must leave it as it was, with no temporary copy behind.
TEST_F(InstaideTest, RefusedFileLeavesTheInstallFolderAsItWas) {
    WriteFile(Install() / "tool.app", "old");
    WriteFile(Install() / "busy.app" / "inside", "");
    const Folder before = Contents(Install());
    // The folder and the FIFO are also called tool.app, so a copy that went wrong part-way would
    // damage the installed "old" and show in the comparison.
    fs::create_directories(Temp() / "folder" / "tool.app");
    fs::create_directories(Temp() / "fifo");
    ASSERT_EQ(::mkfifo((Temp() / "fifo" / "tool.app").c_str(), 0644), 0);
    const std::string good = Source("tool.app", "new");
    struct Case {
        const char* what;
        const char* user;
        std::string path;
    };
    const Case kCases[] = {
        {"unknown user", "Bob", good},
        {"name differs in case", "jane", good},
        {"missing file", "Jane", (Temp() / "missing" / "tool.app").string()},
        {"a folder", "Jane", (Temp() / "folder" / "tool.app").string()},
        {"a FIFO", "Jane", (Temp() / "fifo" / "tool.app").string()},
        {"a path ending in /", "Jane", (Temp() / "from/").string()},
        {"no file name", "Jane", ""},
        {"a folder in the way", "Jane", Source("busy.app", "new")},
    };
    for (const Case& c : kCases) {
        const int answer = INSTAIDE_103(c.user, c.path.c_str());
        EXPECT_NE(answer, 0) << c.what;
        // That answer would send the caller to 106 and back again, though the folder exists and a
        // retry could not help.
        EXPECT_NE(answer, INSTAIDE_RETRY_AFTER_106) << c.what;
        // Names are compared as well as bytes, so a temporary copy left beside the files fails
        // this too.
        EXPECT_EQ(Contents(Install()), before) << c.what;
    }
    EXPECT_NE(INSTAIDE_103(nullptr, good.c_str()), 0);
    EXPECT_NE(INSTAIDE_103("Jane", nullptr), 0);
}

TEST_F(InstaideTest, Ordinal106RefusesWhatItCannotMakeInsideTheRoot) {
    // Eve's directory leads out of the root to a sibling of it, and File's is taken by a plain
    // file, so no Install folder can be made for either; Bob is not listed at all.
    WriteUsers("1\tjane\tJane\n"
               "2\t../outside\tEve\n"
               "3\tplain\tFile\n");
    WriteFile(Root() / "plain", "a file where the user directory should be");
    const std::string tool = Source("tool.app", "x");
    for (const char* user : {"Bob", "Eve", "File"}) {
        EXPECT_NE(INSTAIDE_106(user, tool.c_str()), 0) << user;
        EXPECT_NE(INSTAIDE_103(user, tool.c_str()), 0) << user;
    }
    EXPECT_NE(INSTAIDE_106(nullptr, tool.c_str()), 0);
    // This is where "../outside" would end up, next to the root in the temporary directory.
    EXPECT_FALSE(fs::exists(Temp() / "outside"));
    EXPECT_EQ(ReadFile(Root() / "plain"), "a file where the user directory should be");
}

} // namespace
