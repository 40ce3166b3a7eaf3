/*
 * Runs the hotsync-standin command as a separate process and checks its exit status, its output
 * and the store it leaves behind. A run finds its store through HOTSYNC_ROOT, and init has to come
 * before add-user unless the test writes the users file itself. Each user is one line of ID,
 * directory and name split by tabs, which add-user appends and list prints. One test reads the
 * result back through the UserData functions, so command and library must agree on that format.
 */
#include "tests/standin/StandinTest.h"

#include "hotsync/UserData.h"

#include <algorithm>
#include <sstream>

namespace {

class CommandTest : public StandinTest {
protected:
    std::string RootLine() const { return "HotSync root: " + Root().string() + "\n"; }

    // Everything below the root, as paths relative to it.
    std::vector<std::string> Tree() const {
        std::vector<std::string> tree;
        // Paths are made relative so that the expected lists do not depend on where the temporary
        // directory lies.
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(Root()))
            tree.push_back(fs::relative(entry.path(), Root()).string());
        std::sort(tree.begin(), tree.end());
        return tree;
    }
};

TEST_F(CommandTest, InitMakesAnEmptyStoreAndKeepsAnExistingOne) {
    // Neither "new" nor "store" exists yet, so init has to make the parents too.
    const fs::path root = Temp() / "new" / "store";
    SetVariable("HOTSYNC_ROOT", root.c_str());
    const ProgramResult first = RunStandin({"init"});
    EXPECT_EQ(first.exitStatus, 0) << first.err;
    EXPECT_EQ(first.out, "HotSync root: " + root.string() + "\n");
    EXPECT_TRUE(fs::is_regular_file(root / "users"));
    EXPECT_EQ(ReadFile(root / "users"), "");

    // With a user in the file, a second init that truncated it would show.
    WriteFile(root / "users", "1\ta\tAnn\n");
    const ProgramResult again = RunStandin({"init"});
    EXPECT_EQ(again.exitStatus, 0) << again.err;
    EXPECT_EQ(ReadFile(root / "users"), "1\ta\tAnn\n");
}

TEST_F(CommandTest, AddUserAppendsTheNextIdWithItsDirectory) {
    ASSERT_EQ(RunStandin({"init"}).exitStatus, 0);
    struct Step {
        std::vector<std::string> args;
        std::string line;
        std::string directory;
    };
    // The steps build on each other, as each ID is one more than the last. Without a directory
    // argument the name supplies it, keeping ASCII letters, digits, _ and -: "Jane Smith" gives
    // JaneSmith, and the two bytes of the accented letter and the apostrophe fall out of the
    // fourth name. "!!! ***" leaves nothing, so the ID is used instead, giving User3.
    const Step kSteps[] = {
        {{"add-user", "Jane Smith"}, "1\tJaneSmith\tJane Smith", "JaneSmith"},
        {{"add-user", "Bob", "bob/home"}, "2\tbob/home\tBob", "bob/home"},
        {{"add-user", "!!! ***"}, "3\tUser3\t!!! ***", "User3"},
        {{"add-user", "Zo\xC3\xAB_O'Neil-2"}, "4\tZo_ONeil-2\tZo\xC3\xAB_O'Neil-2", "Zo_ONeil-2"},
    };
    std::string users;
    for (const Step& step : kSteps) {
        const ProgramResult result = RunStandin(step.args);
        EXPECT_EQ(result.exitStatus, 0) << result.err;
        EXPECT_EQ(result.out, step.line + "\n");
        EXPECT_EQ(result.err, "");
        EXPECT_TRUE(fs::is_directory(Root() / step.directory)) << step.directory;
        // Collects the lines in order, so the final comparison also shows that no step altered an
        // earlier line.
        users += step.line + "\n";
    }
    EXPECT_EQ(ReadFile(Root() / "users"), users);

    DWORD id = 0;
    EXPECT_EQ(UserData_145("Bob", &id), 0);
    EXPECT_EQ(id, 2u);
    char directory[513];
    short nSize = 512;
    EXPECT_GT(UserData_104(id, directory, &nSize), 0);
    EXPECT_STREQ(directory, "bob/home");
}

// A malformed line's ID counts too: mended, it must not share its ID with a newer user.
TEST_F(CommandTest, AddUserGoesOnFromTheLargestIdOnANewLine) {
    // Eve's line is malformed because its directory leaves the root, yet its 9 is the largest ID,
    // so Cy gets 10 and not 6. The last line has no newline; one has to be written first or Cy's
    // entry would run on from Bob's.
    WriteUsers("5\ta\tAnn\n9\t../x\tEve\nbroken\n2\tb\tBob");
    const ProgramResult result = RunStandin({"add-user", "Cy"});
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(result.out, "10\tCy\tCy\n");
    EXPECT_EQ(ReadFile(Root() / "users"),
              "5\ta\tAnn\n9\t../x\tEve\nbroken\n2\tb\tBob\n10\tCy\tCy\n");
}

// Each reads the users file and appends to it; without a lock between the two, several
// take the same ID.
TEST_F(CommandTest, AddUsersAtOnceTakeDistinctIds) {
    ASSERT_EQ(RunStandin({"init"}).exitStatus, 0);
    constexpr int kUsers = 24;
    std::vector<StartedProgram> started;
    // All the processes are started before the first is waited for, so that their reads and
    // appends can overlap.
    for (int i = 0; i < kUsers; ++i) {
        ProgramRun run;
        run.program = HOTSYNC_STANDIN_COMMAND;
        run.args = {"add-user", "U" + std::to_string(i)};
        started.push_back(StartProgram(run));
    }
    for (StartedProgram& program : started) {
        const ProgramResult result = FinishProgram(program);
        EXPECT_EQ(result.exitStatus, 0) << result.err;
    }
    std::vector<std::string> ids;
    std::istringstream users(ReadFile(Root() / "users"));
    for (std::string line; std::getline(users, line);)
        ids.push_back(line.substr(0, line.find('\t')));
    // Compared as numbers, since as text "10" would sort before "2".
    std::sort(ids.begin(), ids.end(), [](const std::string& a, const std::string& b) {
        return std::stoi(a) < std::stoi(b);
    });
    std::vector<std::string> want;
    for (int i = 1; i <= kUsers; ++i)
        want.push_back(std::to_string(i));
    // Comparing with the full run from 1 to 24 catches a shared ID, a gap and a lost line alike.
    EXPECT_EQ(ids, want);
}

TEST_F(CommandTest, AddUserReadsTheFirstLineBehindAByteOrderMark) {
    // The literal is split because a hex escape takes every hex digit that follows, so the 1 would
    // otherwise become part of \xBF.
    WriteUsers("\xEF\xBB\xBF"
               "1\ta\tAnn\n");
    // The refusal shows that Ann's line was read: if the mark had spoilt it, the name would look
    // free and Ann would be added again.
    EXPECT_EQ(RunStandin({"add-user", "Ann"}).exitStatus, 1);
    const ProgramResult result = RunStandin({"add-user", "Bob"});
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(result.out, "2\tBob\tBob\n");
}

TEST_F(CommandTest, ListShowsTheRootAndEveryUserLine) {
    WriteUsers("# users\n1\tjane\tJane Smith\nbroken\n2\tbob\tBob\n3\tcy\tCy\n2\tdee\tDee\n");
    const ProgramResult result = RunStandin({"list"});
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(result.out, RootLine() + "1\tjane\tJane Smith\n"
                                       "line 3: not a well-formed user\n"
                                       "line 4: user ID 2 is on more than one line\n"
                                       "3\tcy\tCy\n"
                                       "line 6: user ID 2 is on more than one line\n");
}

// Status 2 stands for a wrong command or number of arguments and prints the usage; status 1 stands
// for a value that cannot be accepted and prints an error.
TEST_F(CommandTest, RefusalsChangeNothing) {
    WriteUsers("1\tjane\tJane\n");
    struct Case {
        std::vector<std::string> args;
        int nStatus;
    };
    // Tabs and line ends are refused because they would break the line format, and a name already
    // present because users are looked up by name. A directory must stay below the root:
    // "a/../../x" steps out of it although it begins inside.
    const Case kCases[] = {
        {{}, 2},
        {{"frob"}, 2},
        {{"init", "x"}, 2},
        {{"list", "x"}, 2},
        {{"add-user"}, 2},
        {{"add-user", "a", "b", "c"}, 2},
        {{"add-user", "A\tB"}, 1},
        {{"add-user", "A\nB"}, 1},
        {{"add-user", "Ann\r"}, 1},
        {{"add-user", ""}, 1},
        {{"add-user", "Jane"}, 1},
        {{"add-user", "Ann", "/abs"}, 1},
        {{"add-user", "Ann", ".."}, 1},
        {{"add-user", "Ann", "a/../../x"}, 1},
        {{"add-user", "Ann", "a\tb"}, 1},
        {{"add-user", "Ann", ""}, 1},
    };
    for (const Case& c : kCases) {
        const ProgramResult result = RunStandin(c.args);
        const std::string where = testing::PrintToString(c.args);
        EXPECT_EQ(result.exitStatus, c.nStatus) << where;
        EXPECT_EQ(result.out, "") << where;
        const char* pszStart =
            c.nStatus == 2 ? "usage: hotsync-standin" : "hotsync-standin: error: ";
        EXPECT_TRUE(result.err.starts_with(pszStart)) << where << ": " << result.err;
        EXPECT_EQ(ReadFile(Root() / "users"), "1\tjane\tJane\n") << where;
        // The users file alone remains, so a refused call leaves no user directory behind either.
        EXPECT_EQ(Tree(), std::vector<std::string>{"users"}) << where;
    }
}

TEST_F(CommandTest, AddUserNeedsAnInitialisedRoot) {
    const fs::path missing = Temp() / "missing";
    SetVariable("HOTSYNC_ROOT", missing.c_str());
    const ProgramResult result = RunStandin({"add-user", "Ann"});
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_TRUE(result.err.starts_with("hotsync-standin: error: ")) << result.err;
    // The root is not made on the fly, so a mistyped HOTSYNC_ROOT gives an error and not a second
    // store.
    EXPECT_FALSE(fs::exists(missing));
}

} // namespace
