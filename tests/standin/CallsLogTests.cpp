#include "tests/standin/StandinTest.h"

#include "hotsync/HSAPI.h"
#include "hotsync/INSTAIDE.h"
#include "hotsync/UserData.h"

#include <algorithm>

namespace {

class CallsLogTest : public StandinTest {};

TEST_F(CallsLogTest, EveryCallAddsItsAnswerAndInputs) {
    WriteUsers("1\tjane\tJane Smith\n");
    // A planted answer, to show that a faulted call is logged too, with the fault's 3 as its
    // answer.
    WriteFaults("HSAPI.dll 109 3\n");
    const std::string tool = (Temp() / "tool.app").string();
    WriteFile(tool, "tool");
    DWORD id = 0;
    char buffer[513];
    short nSize = 0;

    UserData_101();
    UserData_102(0, &id);
    UserData_102(5, &id);
    nSize = 50;
    UserData_103(1, buffer, &nSize);
    // This ID does not fit a signed 32-bit number; logged as one it would read -294967296.
    UserData_103(4000000000u, buffer, &nSize);
    nSize = 512;
    UserData_104(1, buffer, &nSize);
    // nSize is not set again after the call before, so the 512 expected in the log also relies on
    // UserData_104 leaving it alone.
    UserData_105(buffer, &nSize);
    UserData_145("Jane Smith", &id);
    UserData_145("Nobody", &id);
    // Without an Install folder this answers -512; 106 then makes the folder, and the same call
    // answers 0.
    INSTAIDE_103("Jane Smith", tool.c_str());
    INSTAIDE_106("Jane Smith", tool.c_str());
    INSTAIDE_103("Jane Smith", tool.c_str());
    HSAPI_109(2, 0);
    // Null strings and pointers are logged as empty fields, so the tabs stay and the line can
    // still be split.
    UserData_145(nullptr, &id);
    UserData_105(nullptr, nullptr);
    INSTAIDE_103(nullptr, nullptr);

    EXPECT_EQ(Calls(), "UserData.dll 101 1\n"
                       "UserData.dll 102 1\t0\n"
                       "UserData.dll 102 0\t5\n"
                       "UserData.dll 103 1\t1\t50\n"
                       "UserData.dll 103 -1\t4000000000\t50\n"
                       "UserData.dll 104 1\t1\t512\n"
                       "UserData.dll 105 1\t512\n"
                       "UserData.dll 145 0\tJane Smith\n"
                       "UserData.dll 145 -1\tNobody\n"
                       "INSTAIDE.dll 103 -512\tJane Smith\t" +
                           tool +
                           "\n"
                           "INSTAIDE.dll 106 0\tJane Smith\t" +
                           tool +
                           "\n"
                           "INSTAIDE.dll 103 0\tJane Smith\t" +
                           tool +
                           "\n"
                           "HSAPI.dll 109 3\t2\t0\n"
                           "UserData.dll 145 -4\t\n"
                           "UserData.dll 105 -4\t\n"
                           "INSTAIDE.dll 103 -4\t\t\n");
}

// Without its root the store is empty, and nothing may be made in its place.
TEST_F(CallsLogTest, MissingRootAnswersAsEmptyAndWritesNothing) {
    const fs::path missing = Temp() / "missing";
    SetVariable("HOTSYNC_ROOT", missing.c_str());
    WriteFile(Temp() / "tool.app", "tool");
    const std::string tool = (Temp() / "tool.app").string();
    DWORD id = 0;
    char buffer[513];
    short nSize = 512;

    EXPECT_EQ(UserData_101(), 0);
    EXPECT_EQ(UserData_102(0, &id), 0);
    EXPECT_LE(UserData_103(1, buffer, &nSize), 0);
    EXPECT_LE(UserData_104(1, buffer, &nSize), 0);
    EXPECT_NE(UserData_145("Jane", &id), 0);
    EXPECT_NE(INSTAIDE_106("Jane", tool.c_str()), 0);
    EXPECT_NE(INSTAIDE_103("Jane", tool.c_str()), 0);
    EXPECT_NE(HSAPI_109(2, 0), 0);
    // The one call that succeeds here: it reports the configured path without needing the
    // directory to exist.
    EXPECT_GT(UserData_105(buffer, &nSize), 0);
    EXPECT_EQ(std::string(buffer), missing.string());

    std::vector<std::string> made;
    // The walk covers the whole temporary directory, so it would also reveal a log or folder
    // written into the fixture's own root.
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(Temp()))
        made.push_back(fs::relative(entry.path(), Temp()).string());
    // Directory iteration has no fixed order.
    std::sort(made.begin(), made.end());
    EXPECT_EQ(made, (std::vector<std::string>{"root", "tool.app"}));
}

} // namespace
