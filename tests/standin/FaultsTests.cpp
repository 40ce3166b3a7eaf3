/*
 * Checks that a line in the faults file replaces the answer of the operation it names, and that
 * the operation then does none of its work. A line gives library, ordinal and answer, with an
 * optional file name that limits it to calls for that file. Small wrappers give the operations one
 * signature, so a table can pair each fault text with a call and the answer wanted. The faults
 * file is rewritten between calls in the same process, so a change must take effect at the next
 * call.
 */
#include "tests/standin/StandinTest.h"

#include "hotsync/HSAPI.h"
#include "hotsync/INSTAIDE.h"
#include "hotsync/UserData.h"

#include <climits>

namespace {

// Jane's Install folder does not exist yet, so INSTAIDE 103 answers -512 without a fault.
class FaultsTest : public StandinTest {
protected:
    void SetUp() override {
        StandinTest::SetUp();
        WriteUsers("1\tjane\tJane\n");
        WriteFile(Temp() / "tool.app", "tool");
        // A second source, to tell a fault limited to tool.app from one for any file.
        WriteFile(Temp() / "other.app", "other");
    }
};

using Call = int (*)(const fs::path& temp);

// This and the wrappers below take the temporary directory even where they ignore it, so that all
// of them fit the Call type.
int Count(const fs::path&) {
    return UserData_101();
}
int IdAt0(const fs::path&) {
    DWORD id = 0;
    return UserData_102(0, &id);
}
int Name(const fs::path&) {
    char name[51];
    short nSize = 50;
    return UserData_103(1, name, &nSize);
}
int Directory(const fs::path&) {
    char directory[513];
    short nSize = 512;
    return UserData_104(1, directory, &nSize);
}
int RootDirectory(const fs::path&) {
    char root[513];
    short nSize = 512;
    return UserData_105(root, &nSize);
}
int IdOfJane(const fs::path&) {
    DWORD id = 0;
    return UserData_145("Jane", &id);
}
int InstallTool(const fs::path& temp) {
    return INSTAIDE_103("Jane", (temp / "tool.app").c_str());
}
int InstallOther(const fs::path& temp) {
    return INSTAIDE_103("Jane", (temp / "other.app").c_str());
}
int PrepareTool(const fs::path& temp) {
    return INSTAIDE_106("Jane", (temp / "tool.app").c_str());
}
// Answers 0 without a fault, so a 0 in the table below can also mean that no line matched.
int Restart(const fs::path&) {
    return HSAPI_109(2, 0);
}

TEST_F(FaultsTest, FirstMatchingFaultAnswersForTheOperation) {
    struct Case {
        const char* faults;
        Call call;
        int want;
    };
    // The first line that fits wins: for tool.app the line limited to other.app is passed over and
    // the next gives 6, while of two plain lines the first gives 3. Library and ordinal must both
    // match, and the library's case counts. In the last case each malformed line is skipped,
    // including 2147483648, which is one more than an int holds, and "+2", so the final line
    // answers 7.
    const Case kCases[] = {
        {"UserData.dll 101 65535\n", Count, 65535},
        {"UserData.dll 102 0\n", IdAt0, 0},
        {"UserData.dll 103 -3\n", Name, -3},
        {"UserData.dll 104 0\n", Directory, 0},
        {"UserData.dll 105 -1\n", RootDirectory, -1},
        {"UserData.dll 145 -7\n", IdOfJane, -7},
        {"INSTAIDE.dll 106 -9\n", PrepareTool, -9},
        {"HSAPI.dll 109 3\n", Restart, 3},
        {"INSTAIDE.dll 103 5 tool.app\n", InstallTool, 5},
        {"INSTAIDE.dll 103 5 tool.app\n", InstallOther, INSTAIDE_RETRY_AFTER_106},
        {"INSTAIDE.dll 103 5 other.app\nINSTAIDE.dll 103 6\n", InstallTool, 6},
        {"INSTAIDE.dll 103 0\n", InstallTool, 0},
        {"HSAPI.dll 109 3\nHSAPI.dll 109 4\n", Restart, 3},
        {"UserData.dll 109 3\nHSAPI.dll 145 4\nINSTAIDE.dll 109 5\n", Restart, 0},
        {"  HSAPI.dll\t109   -2 \r\n", Restart, -2},
        {"\xEF\xBB\xBFHSAPI.dll 109 8\n", Restart, 8},
        {"HSAPI.dll 109 -2147483648", Restart, INT_MIN},
        {"# HSAPI.dll 109 1\n"
         "HSAPI.dll 109\n"
         "HSAPI.dll 109 x\n"
         "HSAPI.dll 109 2147483648\n"
         "HSAPI.dll 109 +2\n"
         "HSAPI.dll x 3\n"
         "hsapi.dll 109 4\n"
         "HSAPI 109 5\n"
         "HSAPI.dll 109 6 a b\n"
         "\n"
         "HSAPI.dll 109 7\n",
         Restart, 7},
    };
    for (const Case& c : kCases) {
        // Replaces the faults of the case before. The user's Install folder must stay missing
        // throughout, or the unfaulted install of other.app would no longer answer -512.
        WriteFaults(c.faults);
        EXPECT_EQ(c.call(Temp()), c.want) << c.faults;
    }
}

TEST_F(FaultsTest, FaultedOperationDoesNothingElse) {
    WriteFaults("UserData.dll 103 1\n"
                "UserData.dll 145 0\n"
                "INSTAIDE.dll 106 0\n"
                "INSTAIDE.dll 103 0\n"
                "HSAPI.dll 109 0\n");
    char name[51] = "untouched";
    short nSize = 50;
    EXPECT_EQ(UserData_103(1, name, &nSize), 1);
    EXPECT_STREQ(name, "untouched");
    // A value that is not Jane's ID, so a write behind the faulted answer of 0 would show.
    DWORD id = 42;
    EXPECT_EQ(UserData_145("Jane", &id), 0);
    EXPECT_EQ(id, 42u);
    const std::string tool = (Temp() / "tool.app").string();
    EXPECT_EQ(INSTAIDE_106("Jane", tool.c_str()), 0);
    EXPECT_FALSE(fs::exists(Root() / "jane"));
    // Made by hand so that a copy could succeed; otherwise the missing folder, and not the fault,
    // might explain why nothing arrives.
    fs::create_directories(Root() / "jane" / "Install");
    EXPECT_EQ(INSTAIDE_103("Jane", tool.c_str()), 0);
    EXPECT_TRUE(fs::is_empty(Root() / "jane" / "Install"));
    EXPECT_EQ(HSAPI_109(2, 0), 0);
    EXPECT_FALSE(fs::exists(Root() / "restarts"));
}

} // namespace
