/*
 * Drives the UserData calls in-process against users files written by each test, and checks which
 * lines become users and how their IDs, names and directories are handed out. ReadSlots turns 101
 * and 102 into a list that can be compared at once, while CallText runs a text call on a guarded
 * buffer. Name1, Directory1 and RootDirectory give 103, 104 and 105 one signature, so the same
 * checks loop over them. The users file has to be written before the calls that are to see it.
 */
#include "tests/standin/StandinTest.h"

#include "hotsync/INSTAIDE.h"
#include "hotsync/UserData.h"

#include <algorithm>
#include <climits>
#include <cstring>

using namespace std::literals;

namespace {

using Slots = std::vector<std::optional<DWORD>>;
// Stands for a slot that 101 counts but for which 102 gives no ID.
constexpr std::optional<DWORD> kMalformed = std::nullopt;

// The users as the program's user picker sees them: 101, then 102 for each index.
Slots ReadSlots() {
    // An answer above 0 from 102 means the ID was given and 0 means a malformed line; a negative
    // one fails the test, as each index here is below the count.
    Slots slots;
    const int nCount = UserData_101();
    for (int i = 0; i < nCount; ++i) {
        // A recognisable value, so that an answer above 0 without a written ID shows up in the
        // comparison.
        DWORD id = 0xDEADBEEF;
        const int answer = UserData_102(i, &id);
        EXPECT_GE(answer, 0) << "index " << i;
        slots.push_back(answer > 0 ? std::optional<DWORD>(id) : kMalformed);
    }
    return slots;
}

struct TextResult {
    int answer = 0;
    std::string text;
    bool bGuardIntact = false; // nothing written past the room for nSize characters and a zero
};

using TextCall = int (*)(char* pszBuffer, short* pnSize);

// Not zero, so a buffer the call never touched does not pass for empty text.
constexpr char kFill = '\x7f';

// Expects nSize of 0 or more. For 50 the room is 51 bytes, the text and its zero, and the buffer
// has 67, the last 16 being the guard.
TextResult CallText(TextCall call, short nSize) {
    constexpr std::size_t kGuard = 16;
    const std::size_t room = static_cast<std::size_t>(nSize) + 1;
    std::vector<char> buffer(room + kGuard, kFill);
    // The call gets a copy through a pointer, so whatever it does to the size, room still
    // describes the buffer.
    short n = nSize;
    TextResult result;
    result.answer = call(buffer.data(), &n);
    // The bound keeps the scan inside the room when no zero was written.
    result.text.assign(buffer.data(), strnlen(buffer.data(), room));
    result.bGuardIntact = std::all_of(buffer.begin() + static_cast<std::ptrdiff_t>(room),
                                      buffer.end(), [](char c) { return c == kFill; });
    return result;
}

// The two ID wrappers are fixed to ID 1, so a test using them has to give that ID to the user it
// means.
int Name1(char* pszBuffer, short* pnSize) {
    return UserData_103(1, pszBuffer, pnSize);
}
int Directory1(char* pszBuffer, short* pnSize) {
    return UserData_104(1, pszBuffer, pnSize);
}
int RootDirectory(char* pszBuffer, short* pnSize) {
    return UserData_105(pszBuffer, pnSize);
}

class UserDataTest : public StandinTest {};

TEST_F(UserDataTest, UsersFileGivesOneSlotPerUserLineInOrder) {
    struct Case {
        const char* what;
        std::optional<std::string_view> users; // empty: no users file
        Slots want;
    };
    // An ID is compared as a number, so "007" gives 7, and 4294967295 is the largest a DWORD
    // holds. The second byte-order mark stands before a later line's ID and makes that line
    // malformed.
    const Case kCases[] = {
        {"no users file", std::nullopt, {}},
        {"empty file", "", {}},
        {"line order, not ID order", "7\ta\tAnn\n3\tb\tBob\n12\tc\tCy\n", {7, 3, 12}},
        {"blank and # lines are no users", "\n# 9\tx\tX\n \t \n5\tj\tJane\n#\n\n", {5}},
        {"CRLF and no final newline", "1\ta\tAnn\r\n2\tb\tBob", {1, 2}},
        {"IDs at the edges", "0\ta\tA\n4294967295\tb\tB\n007\tc\tC\n", {0, 4294967295u, 7}},
        {"a malformed line keeps its index", "1\ta\tA\nnot a user\n3\tc\tC\n", {1, kMalformed, 3}},
        {"a byte-order mark only before the first line",
         "\xEF\xBB\xBF"
         "4\ta\tA\n\xEF\xBB\xBF"
         "5\tb\tB\n",
         {4, kMalformed}},
        {"a byte-order mark before a comment", "\xEF\xBB\xBF# 9\tx\tX\n6\tf\tF\n", {6}},
    };
    for (const Case& c : kCases) {
        std::error_code ec;
        fs::remove(Root() / "users", ec);
        if (c.users)
            WriteUsers(*c.users);
        EXPECT_EQ(ReadSlots(), c.want) << c.what;
        DWORD id = 0;
        const int nCount = static_cast<int>(c.want.size());
        // Valid indexes run from 0 to nCount - 1; with no users nCount is 0, so even index 0 is
        // out of range.
        for (const int nIndex : {-1, nCount, INT_MAX})
            EXPECT_EQ(UserData_102(nIndex, &id), 0) << c.what << ", index " << nIndex;
    }
}

// Each line is followed by a good user, which must keep index 1 and ID 2; 104 must not hand
// out the directory of the malformed line's ID 1.
TEST_F(UserDataTest, MalformedLineIsACountedSlotWithoutAUser) {
    // The lines holding a zero byte need the sv suffix: as a plain literal, "1\tj\tJa\0ne" would
    // end at the zero and become a well-formed user Ja. 4294967296 is one more than a DWORD holds.
    const std::string_view kLines[] = {
        "Jane",           "1\tjane",           "1 jane Jane",    "x\tj\tJ",
        "-1\tj\tJ",       "+1\tj\tJ",          "1x\tj\tJ",       "4294967296\tj\tJ",
        "\tj\tJ",         " 1\tj\tJ",          " #1\tj\tJ",      "1\t\tJ",
        "1\tj\t",         "1\t/abs\tJ",        "1\t\\abs\tJ",    "1\tC:dir\tJ",
        "1\t..\tJ",       "1\ta/../b\tJ",      "1\ta\\..\\b\tJ", "1\tj/..\tJ",
        "1\tj\tJa\0ne"sv, "1\tj\0/../..\tJ"sv,
    };
    for (const std::string_view line : kLines) {
        WriteUsers(std::string(line) + "\n2\tok\tOk\n");
        EXPECT_EQ(ReadSlots(), (Slots{kMalformed, 2})) << testing::PrintToString(line);
        char directory[64] = "";
        short nSize = 63;
        EXPECT_LE(UserData_104(1, directory, &nSize), 0) << testing::PrintToString(line);
        EXPECT_STREQ(directory, "");
    }
}

TEST_F(UserDataTest, NameAndDirectoryComeBackAsWritten) {
    struct Case {
        std::string_view line;
        const char* name;
        const char* directory;
    };
    // Only the first two tabs separate fields, so later tabs and the spaces around the name belong
    // to it. The line ending, CRLF included, is dropped, and # starts a comment at the line's
    // start, not in a name.
    const Case kCases[] = {
        {"1\tjane\tJane Smith\n", "Jane Smith", "jane"},
        {"1\tsub/dir\t Jane \tSmith\t\n", " Jane \tSmith\t", "sub/dir"},
        {"1\tj\tJane\r\n", "Jane", "j"},
        {"1\tj\t#Jane", "#Jane", "j"},
    };
    for (const Case& c : kCases) {
        WriteUsers(c.line);
        const TextResult name = CallText(Name1, 50);
        EXPECT_EQ(name.answer, 1) << c.line;
        EXPECT_EQ(name.text, c.name) << c.line;
        const TextResult directory = CallText(Directory1, 512);
        EXPECT_GT(directory.answer, 0) << c.line;
        EXPECT_EQ(directory.text, c.directory) << c.line;
    }
}

TEST_F(UserDataTest, TextFitsTheBufferOrComesBackEmpty) {
    WriteUsers("1\tjane-dir\tJane Smith\n");
    struct Operation {
        const char* what;
        TextCall call;
        std::string text;
    };
    const Operation kOperations[] = {
        {"103 name", Name1, "Jane Smith"},
        {"104 directory", Directory1, "jane-dir"},
        {"105 root", RootDirectory, Root().string()},
    };
    // The room is the text's length plus nMoreThanText, and no less than 0.
    struct Room {
        int nMoreThanText;
        bool bFits;
    };
    // The size counts characters without the final zero. For "Jane Smith", 10 long, the sizes are
    // 10, 11 and 50, which fit, then 9 and 0, which do not; a cut-off text is never accepted.
    const Room kRooms[] = {{0, true}, {1, true}, {40, true}, {-1, false}, {-1000, false}};
    for (const Operation& operation : kOperations) {
        const int nLength = static_cast<int>(operation.text.size());
        for (const Room& room : kRooms) {
            const auto nSize = static_cast<short>(std::max(nLength + room.nMoreThanText, 0));
            const TextResult result = CallText(operation.call, nSize);
            const std::string where =
                std::string(operation.what) + ", size " + std::to_string(nSize);
            EXPECT_TRUE(result.bGuardIntact) << where;
            if (room.bFits) {
                EXPECT_GT(result.answer, 0) << where;
                EXPECT_EQ(result.text, operation.text) << where;
            } else {
                EXPECT_LE(result.answer, 0) << where;
                EXPECT_EQ(result.text, "") << where;
            }
        }
    }
}

TEST_F(UserDataTest, TextCallsRefuseANullBufferOrABadSize) {
    WriteUsers("1\tjane\tJane\n");
    for (const TextCall call : {Name1, Directory1, RootDirectory}) {
        short nSize = 50;
        EXPECT_LE(call(nullptr, &nSize), 0);
        // Filled beforehand, so that even a lone final zero written at the start would be noticed.
        char buffer[8] = {kFill, kFill};
        EXPECT_LE(call(buffer, nullptr), 0);
        EXPECT_EQ(buffer[0], kFill) << "written without a size";
        nSize = -1;
        EXPECT_LE(call(buffer, &nSize), 0);
        EXPECT_EQ(buffer[0], kFill) << "written with a negative size";
    }
}

TEST_F(UserDataTest, UnknownIdGivesAnErrorAndEmptyText) {
    WriteUsers("1\tjane\tJane\nbroken\n");
    // ID 0 and the largest ID are the ends of the range; 2 is what the broken second line might be
    // taken for if lines were numbered.
    for (const DWORD id : {0u, 2u, 4294967295u}) {
        char buffer[51] = "stale";
        short nSize = 50;
        EXPECT_LE(UserData_103(id, buffer, &nSize), 0) << id;
        EXPECT_STREQ(buffer, "") << id;
        // 103 has just emptied the buffer, so it needs old text again for 104 to clear.
        std::strcpy(buffer, "stale");
        EXPECT_LE(UserData_104(id, buffer, &nSize), 0) << id;
        EXPECT_STREQ(buffer, "") << id;
    }
}

// Two well-formed lines with one ID would give one user the other's directory: the ID names
// neither, by ID or by name, in any library. A malformed line's ID does not count.
TEST_F(UserDataTest, AnIdOnTwoLinesNamesNeitherUser) {
    WriteUsers("1\tann\tAnn\n"
               "2\tbob\tBob\n"
               "1\tcy\tCy\n"
               "2\t/abs\tEve\n");
    EXPECT_EQ(ReadSlots(), (Slots{kMalformed, 2, kMalformed, kMalformed}));
    for (const char* pszName : {"Ann", "Cy"}) {
        DWORD id = 0xDEADBEEF;
        EXPECT_NE(UserData_145(pszName, &id), 0) << pszName;
        EXPECT_EQ(id, 0xDEADBEEF) << pszName;
        const std::string tool = (Temp() / "tool.app").string();
        // The file exists, so a missing file cannot be the reason for the refusals below.
        WriteFile(tool, "tool");
        EXPECT_NE(INSTAIDE_103(pszName, tool.c_str()), 0) << pszName;
        EXPECT_NE(INSTAIDE_106(pszName, tool.c_str()), 0) << pszName;
    }
    // A refused install must not leave a user's folder behind either.
    EXPECT_FALSE(fs::exists(Root() / "ann"));
    EXPECT_FALSE(fs::exists(Root() / "cy"));
    for (const TextCall call : {Name1, Directory1}) {
        const TextResult result = CallText(call, 50);
        EXPECT_LE(result.answer, 0);
        EXPECT_EQ(result.text, "");
    }

    DWORD id = 0;
    EXPECT_EQ(UserData_145("Bob", &id), 0);
    EXPECT_EQ(id, 2u);
    char directory[513];
    short nSize = 512;
    EXPECT_GT(UserData_104(2, directory, &nSize), 0);
    EXPECT_STREQ(directory, "bob");
}

TEST_F(UserDataTest, IdByNameNeedsTheWholeExactName) {
    // Two well-formed lines are named Bob, with IDs 2 and 4; the earlier line is the one found.
    // Eve's directory leaves the root, so her line gives no user to find.
    WriteUsers("1\tjane\tJane Smith\n"
               "2\tbob\tBob\n"
               "3\t../evil\tEve\n"
               "broken line\n"
               "4\tbob2\tBob\n"
               "5\tann\tAnn Lee\r\n");
    struct Case {
        const char* name;
        std::optional<DWORD> want; // empty: not found
    };
    const Case kCases[] = {
        {"Jane Smith", 1}, {"Bob", 2},          {"Ann Lee", 5},      {"jane smith", {}},
        {"Jane", {}},      {"Jane Smith ", {}}, {" Jane Smith", {}}, {"", {}},
        {"Eve", {}},       {"broken line", {}}, {"Ann Lee\r", {}},
    };
    for (const Case& c : kCases) {
        DWORD id = 0xDEADBEEF;
        // 145 answers 0 for success, the reverse of the text calls, where success is above 0.
        const int answer = UserData_145(c.name, &id);
        if (c.want) {
            EXPECT_EQ(answer, 0) << c.name;
            EXPECT_EQ(id, *c.want) << c.name;
        } else {
            EXPECT_NE(answer, 0) << c.name;
        }
    }
    DWORD id = 0;
    EXPECT_NE(UserData_145(nullptr, &id), 0);
    EXPECT_NE(UserData_145("Bob", nullptr), 0);
}

} // namespace
