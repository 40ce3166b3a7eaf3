/*
 * Checks which environment variable decides the store's root, first through the path that 105
 * reports and then through the files that 101 reads and writes. Each case sets its variables just
 * before the call, so the choice has to follow the current environment. StandinTest saves every
 * change and undoes it after the test.
 */
#include "tests/standin/StandinTest.h"

#include "hotsync/UserData.h"

namespace {

class RootTest : public StandinTest {};

// The roots named here do not exist, so the calls touch nothing.
TEST_F(RootTest, RootComesFromTheFirstVariableThatNamesOne) {
    struct Case {
        const char* hotsyncRoot; // null: unset
        const char* dataHome;
        const char* home;
        const char* want; // null: 105 answers an error
    };
    // An empty value counts as unset, and a relative path is accepted from HOTSYNC_ROOT but
    // skipped in XDG_DATA_HOME. The fifth row passes over "" and joins "/no/x/" with "hotsync"
    // without doubling the slash.
    const Case kCases[] = {
        {"/no/r", "/no/x", "/no/h", "/no/r"},
        {"/no/r/", nullptr, nullptr, "/no/r/"},
        {"relative/r", nullptr, nullptr, "relative/r"},
        {nullptr, "/no/x", "/no/h", "/no/x/hotsync"},
        {"", "/no/x/", "/no/h", "/no/x/hotsync"},
        {nullptr, nullptr, "/no/h", "/no/h/.local/share/hotsync"},
        {nullptr, "", "/no/h/", "/no/h/.local/share/hotsync"},
        {nullptr, "relative/x", "/no/h", "/no/h/.local/share/hotsync"},
        {nullptr, nullptr, nullptr, nullptr},
        {"", "", "", nullptr},
    };
    for (const Case& c : kCases) {
        SetVariable("HOTSYNC_ROOT", c.hotsyncRoot);
        SetVariable("XDG_DATA_HOME", c.dataHome);
        SetVariable("HOME", c.home);
        // The old text shows whether an error really empties the buffer; 513 is 512 characters and
        // the zero.
        char root[513] = "stale";
        short nSize = 512;
        const int answer = UserData_105(root, &nSize);
        const std::string where = testing::PrintToString(c.hotsyncRoot) + " " +
                                  testing::PrintToString(c.dataHome) + " " +
                                  testing::PrintToString(c.home);
        if (c.want) {
            EXPECT_GT(answer, 0) << where;
            EXPECT_STREQ(root, c.want) << where;
        } else {
            EXPECT_LE(answer, 0) << where;
            EXPECT_STREQ(root, "") << where;
        }
    }
}

TEST_F(RootTest, StoreIsReadAndLoggedUnderTheFallbackRoot) {
    struct Case {
        fs::path dataHome; // empty: unset
        fs::path root;
    };
    const Case kCases[] = {
        {Temp() / "data", Temp() / "data" / "hotsync"},
        {{}, Temp() / ".local" / "share" / "hotsync"},
    };
    // SetUp has set HOTSYNC_ROOT, which would win over both fallbacks; HOME still names Temp(),
    // which the second case relies on.
    SetVariable("HOTSYNC_ROOT", nullptr);
    for (const Case& c : kCases) {
        SetVariable("XDG_DATA_HOME", c.dataHome.empty() ? nullptr : c.dataHome.c_str());
        WriteFile(c.root / "users", "1\tjane\tJane\n2\tbob\tBob\n");
        EXPECT_EQ(UserData_101(), 2) << c.root;
        EXPECT_EQ(ReadFile(c.root / "calls"), "UserData.dll 101 2\n") << c.root;
    }
}

} // namespace
