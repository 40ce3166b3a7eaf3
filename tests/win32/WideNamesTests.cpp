// What a run finds is what its caller meant: arguments reach the program as the wide text
// they were given in, names are opened exactly as they are spelled, and nothing the code
// page cannot hold ever stands for something else.
#include "tests/support/FileContent.h"
#include "tests/support/InstallRun.h"

#include <windows.h>

#include <algorithm>
#include <set>

namespace {

namespace fs = std::filesystem;

// The path as the file system spells it, past the full-path step that strips a last
// component's trailing dots and spaces.
fs::path Exact(const fs::path& path) {
    return fs::path(L"\\\\?\\" + fs::absolute(path).wstring());
}

// The file's short name in the code page.
std::string ShortName(const fs::path& path) {
    WIN32_FIND_DATAW data{};
    const HANDLE hFind = ::FindFirstFileW(path.wstring().c_str(), &data);
    if (hFind == INVALID_HANDLE_VALUE)
        return {};
    ::FindClose(hFind);
    char name[4 * MAX_PATH];
    const int n = ::WideCharToMultiByte(CP_ACP, 0, data.cAlternateFileName, -1, name, sizeof name,
                                        nullptr, nullptr);
    return n > 0 ? name : "";
}

// The exact path of the name in the folder, which may hold what no narrow path can.
std::wstring ExactIn(const fs::path& folder, const std::wstring& name) {
    return Exact(folder / name).wstring();
}

// A new file of these bytes of that name in the folder.
void WriteExact(const fs::path& folder, const std::wstring& name, const std::string& bytes) {
    const HANDLE h = ::CreateFileW(ExactIn(folder, name).c_str(), GENERIC_WRITE, 0, nullptr,
                                   CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE) << "in " << folder;
    DWORD n = 0;
    ::WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &n, nullptr);
    ::CloseHandle(h);
}

// Removes the folder's files by their exact names, which the test's usual removal of its
// folder cannot take.
void RemoveFilesIn(const fs::path& folder) {
    WIN32_FIND_DATAW data{};
    const HANDLE hFind = ::FindFirstFileW(ExactIn(folder, L"*").c_str(), &data);
    if (hFind == INVALID_HANDLE_VALUE)
        return;
    do {
        if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
            ::DeleteFileW(ExactIn(folder, data.cFileName).c_str());
    } while (::FindNextFileW(hFind, &data));
    ::FindClose(hFind);
}

std::vector<std::string> DataFileNames(const std::vector<std::string>& lines) {
    std::vector<std::string> names;
    for (const std::string& line : lines) {
        if (line.starts_with("DataFile: "))
            names.push_back(line.substr(10));
    }
    return names;
}

class WideNames : public InstallRun {
protected:
    ProgramResult RunWide(std::vector<std::wstring> args) const {
        ProgramRun run = Program({});
        run.wideArgs = std::move(args);
        return RunProgram(run);
    }
    static bool HasCodePage1252() { return ::GetACP() == 1252; }
    void TearDown() override {
        for (const fs::path& folder : {work / "data", work / "apps", fs::path(Destination())})
            RemoveFilesIn(folder);
    }
};

// The best fit of "ēdata" is "edata", another folder, and of "ēnotes.txt" another file. Each
// path is used by its short name instead, and the run installs and shows what was meant.
TEST_F(WideNames, PathsTheCodePageCannotHoldAreUsedByTheirShortNames) {
    if (!HasCodePage1252())
        GTEST_SKIP() << "needs code page 1252, Wine's for its usual locales";
    const fs::path meant = work / L"\u0113data";
    WriteFile(meant / "a.dat", "the a.dat meant");
    WriteFile(work / "edata" / "a.dat", "the a.dat of another folder");
    WriteFile(work / L"\u0113notes.txt", "the notes meant");
    WriteFile(work / "enotes.txt", "the notes of another file");

    const ProgramResult r =
        RunWide({L"-username", L"Jane", L"-datapath", (meant / "*.dat").wstring(), L"-readmepath",
                 (work / L"\u0113notes.txt").wstring()});
    EXPECT_EQ(r.exitStatus, 1) << Log();
    EXPECT_EQ(ReadFile(Destination() + "a.dat"), "the a.dat meant");
    EXPECT_TRUE(Logged("DataSource: " + work.string() + "\\" + ShortName(meant) + "\\*.dat"))
        << Log();
    EXPECT_NE(r.out.find("the notes meant"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("another file"), std::string::npos) << r.out;
}

// "Jāne" is not "Jane": the manager is asked for "J?ne" and its own answer decides.
TEST_F(WideNames, AUserNameTheCodePageCannotHoldReachesTheManagerWithQuestionMarks) {
    if (!HasCodePage1252())
        GTEST_SKIP() << "needs code page 1252, Wine's for its usual locales";
    const std::wstring pattern = fs::path(Files("data", {"a.dat"})).wstring();

    const ProgramResult refused = RunWide({L"-username", L"J\u0101ne", L"-datapath", pattern});
    EXPECT_EQ(refused.exitStatus, -1) << Log();
    EXPECT_TRUE(Logged("UserName: J?ne")) << Log();
    EXPECT_FALSE(fs::exists(Destination() + "a.dat")) << "installed for Jane";

    Users("1\tJaneS\tJane\n3\tQuestionS\tJ?ne\n");
    fs::create_directories(root / "QuestionS");
    const ProgramResult taken = RunWide({L"-username", L"J\u0101ne", L"-datapath", pattern});
    EXPECT_EQ(taken.exitStatus, 1) << Log();
    EXPECT_EQ(ReadFile(Destination("QuestionS") + "a.dat"), "content of a.dat");
}

// Where no short name can stand in, the run ends with an error that shows the value with
// "?", before anything is installed.
TEST_F(WideNames, AValueWithNoFormInTheCodePageEndsTheRun) {
    if (!HasCodePage1252())
        GTEST_SKIP() << "needs code page 1252, Wine's for its usual locales";
    const std::wstring pattern = fs::path(Files("data", {"a.dat"})).wstring();
    const std::string data = (work / "data").string();
    struct Case {
        std::vector<std::wstring> args;
        std::string error;
    };
    const Case cases[] = {
        {{L"-datapath", (work / L"\u0113missing" / "*.dat").wstring()},
         "Could not use the path " + work.string() +
             "\\?missing\\*.dat: the ANSI code page cannot hold its name and it has no short "
             "name"},
        {{L"-datapath", (work / "data" / L"\u0113*.dat").wstring()},
         "Could not use the path " + data +
             "\\?*.dat: the ANSI code page cannot hold its name and it has no short name"},
        {{L"-datapath", pattern, L"-hotsyncdir", L"\u0113dir"},
         "Could not use the folder name ?dir: the ANSI code page cannot hold it"},
    };
    for (const Case& c : cases) {
        std::vector<std::wstring> args = {L"-username", L"Jane"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const ProgramResult r = RunWide(args);
        EXPECT_EQ(r.exitStatus, -1) << c.error;
        EXPECT_EQ(Log(), "Error: " + c.error + "\r\nQELPcopy aborted") << c.error;
        EXPECT_NE(r.err.find("QELPcopy: error: " + c.error), std::string::npos) << r.err;
    }
    EXPECT_TRUE(Names(root / "JaneS").empty()) << "something was installed";
}

// Names that the full-path step would cut short ("a.dat." to "a.dat", "b.dat " to "b.dat")
// are copied as themselves, each once; the others keep their own content.
TEST_F(WideNames, NamesEndingInADotOrABlankAreCopiedAsThemselves) {
    const fs::path data = work / "data";
    fs::create_directories(data);
    for (const char* name : {"a.dat", "a.dat.", "b.dat", "b.dat "})
        WriteExact(data, fs::path(name).wstring(), std::string("content of ") + name);

    const ProgramResult r = Run({"-username", "Jane", "-datapath", (data / "*").string()});
    const std::vector<std::string> logged = DataFileNames(LogLines());
    EXPECT_EQ(std::set<std::string>(logged.begin(), logged.end()).size(), logged.size()) << Log();
    EXPECT_EQ(r.exitStatus, static_cast<int>(logged.size())) << Log();
    for (const std::string& name : logged)
        EXPECT_EQ(ReadFile(ExactIn(Destination(), fs::path(name).wstring())), "content of " + name)
            << name;
    EXPECT_EQ(ReadFile(Destination() + "a.dat"), "content of a.dat");
    EXPECT_EQ(ReadFile(Destination() + "b.dat"), "content of b.dat");
    EXPECT_EQ(Names(Destination()).size(), logged.size()) << "a file copied under another name";
}

// "*." finds the names without a dot, as the pattern reads: its last dot is no part of a
// path to be cut away.
TEST_F(WideNames, APatternsLastDotIsKept) {
    const std::string pattern = Files("data", {"README", "a.b"}, "");

    const ProgramResult r = Run({"-username", "Jane", "-datapath", pattern + "."});
    EXPECT_EQ(r.exitStatus, 1) << Log();
    EXPECT_EQ(DataFileNames(LogLines()), std::vector<std::string>{"README"}) << Log();
}

// The system's search folds letters beyond ASCII too, and scripts written for it rely on
// that: each pattern finds its file, and only that one.
TEST_F(WideNames, LettersBeyondAsciiMatchInEitherCase) {
    const fs::path data = work / "data";
    for (const wchar_t* name :
         {L"r\u00e9sum\u00e9.pdb", L"\u00c9T\u00c9.dat", L"na\u00efve.dat", L"resume.pdb"})
        WriteFile(data / name, "a file");
    struct Case {
        const wchar_t* pattern;
        const wchar_t* found;
    };
    const Case cases[] = {
        {L"R\u00c9SUM\u00c9.PDB", L"r\u00e9sum\u00e9.pdb"},
        {L"\u00e9t\u00e9.dat", L"\u00c9T\u00c9.dat"},
        {L"NA\u00cfVE.*", L"na\u00efve.dat"},
        {L"*\u00c9.PDB", L"r\u00e9sum\u00e9.pdb"},
    };
    for (const Case& c : cases) {
        fs::remove_all(root / "JaneS" / "QELP");
        const ProgramResult r =
            RunWide({L"-username", L"Jane", L"-datapath", (data / c.pattern).wstring()});
        EXPECT_EQ(r.exitStatus, 1) << Log();
        EXPECT_TRUE(fs::exists(fs::path(Destination()) / c.found)) << Log();
    }
}

// Under UTF-8 as the code page a lone surrogate has no form either: a value holding one is
// shown and used with "?", never as a replacement character.
TEST_F(WideNames, ALoneSurrogateIsAQuestionMarkUnderUtf8) {
    if (::GetACP() != CP_UTF8)
        GTEST_SKIP() << "needs code page 65001, as the suite's CodePage65001 run has it";
    const std::wstring lone(1, L'\xd800');
    Users("1\tJaneS\tJane\n3\tQuestionS\t?ane\n");
    fs::create_directories(root / "QuestionS");
    const std::wstring pattern = fs::path(Files("data", {"a.dat"})).wstring();

    const ProgramResult named = RunWide({L"-username", lone + L"ane", L"-datapath", pattern});
    EXPECT_EQ(named.exitStatus, 1) << Log();
    EXPECT_TRUE(Logged("UserName: ?ane")) << Log();
    EXPECT_EQ(ReadFile(Destination("QuestionS") + "a.dat"), "content of a.dat");

    const ProgramResult path =
        RunWide({L"-username", L"Jane", L"-licensepath", (work / (lone + L"x.txt")).wstring()});
    EXPECT_EQ(path.exitStatus, -1) << Log();
    EXPECT_EQ(Log(), "Error: Could not use the path " + work.string() +
                         "\\?x.txt: the ANSI code page cannot hold its name and it has no "
                         "short name\r\nQELPcopy aborted");
}

} // namespace
