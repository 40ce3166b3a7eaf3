// The copies the system's own copy makes, made here too, as installers start the program:
// long destination folders, targets and sources that other programs hold open, two runs
// at once, and names the code page cannot hold, each file copied as itself or not at all.
#include "tests/support/FileContent.h"
#include "tests/support/InstallRun.h"
#include "tests/support/win32/NamedByIndex.h"

#include <windows.h>

#include <algorithm>
#include <set>

namespace {

namespace fs = std::filesystem;

// A file held open by this test's process, as another program would hold it.
class CHeldFile {
public:
    CHeldFile(const fs::path& path, DWORD dwAccess, DWORD dwShare)
        : m_h(::CreateFileW(path.wstring().c_str(), dwAccess, dwShare, nullptr, OPEN_EXISTING, 0,
                            nullptr)) {}
    CHeldFile(const CHeldFile&) = delete;
    CHeldFile& operator=(const CHeldFile&) = delete;
    ~CHeldFile() { ::CloseHandle(m_h); }
    HANDLE Get() const { return m_h; }
    bool IsValid() const { return m_h != INVALID_HANDLE_VALUE; }

private:
    HANDLE m_h;
};

void WriteWide(const fs::path& path, const std::string& bytes) {
    const HANDLE h =
        ::CreateFileW(path.wstring().c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD n = 0;
    ASSERT_NE(h, INVALID_HANDLE_VALUE) << path.string();
    ::WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &n, nullptr);
    ::CloseHandle(h);
}

// A file's name as UTF-8 bytes, what each of the files with such names holds.
std::string NameOf(const fs::path& path) {
    const std::u8string name = path.filename().u8string();
    return std::string(name.begin(), name.end());
}

std::vector<std::string> DataFileLines(const std::vector<std::string>& lines) {
    std::vector<std::string> files;
    std::copy_if(lines.begin(), lines.end(), std::back_inserter(files),
                 [](const std::string& line) { return line.starts_with("DataFile: "); });
    return files;
}

class CopyRules : public InstallRun {};

// The destination folder takes 246 characters; each target still fits in MAX_PATH, and the
// run's copies, which are longer, must not keep it from being written.
TEST_F(CopyRules, ALongDestinationFolderIsWritten) {
    const std::string pattern = Files("data", {"a.dat", "bb.dat"});
    const std::size_t nFixed = root.string().size() + std::string("\\\\QELP\\").size();
    ASSERT_LT(nFixed, 246u);
    const std::string directory = std::string(246 - nFixed, 'd');
    fs::create_directories(root / directory);
    Users("1\t" + directory + "\tJane\n");
    const std::string destination = Destination(directory);
    ASSERT_EQ(destination.size(), 246u);

    const ProgramResult r = Run({"-username", "Jane", "-datapath", pattern});
    EXPECT_EQ(r.exitStatus, 2) << Log();
    EXPECT_EQ(ReadFile(destination + "bb.dat"), "content of bb.dat");
    EXPECT_EQ(Names(destination), (std::vector<std::string>{"a.dat", "bb.dat"}))
        << "nothing left behind";
}

// The rename cannot replace a target that another program holds open; as the system's copy
// does, the complete copy is written into it, and it counts as any other.
TEST_F(CopyRules, ATargetHeldOpenWithSharingIsWrittenInPlace) {
    const std::string pattern = Files("data", {"held.dat"});
    fs::create_directories(Destination());
    WriteFile(Destination() + "held.dat", "an older and longer copy of the file");
    const CHeldFile held(Destination() + "held.dat", GENERIC_READ | GENERIC_WRITE,
                         FILE_SHARE_READ | FILE_SHARE_WRITE);
    ASSERT_TRUE(held.IsValid());

    const ProgramResult r = Run({"-username", "Jane", "-datapath", pattern});
    EXPECT_EQ(r.exitStatus, 1) << Log();
    EXPECT_TRUE(Logged("DataFile: held.dat")) << Log();
    EXPECT_EQ(ReadFile(Destination() + "held.dat"), "content of held.dat");
}

// One held open without write sharing cannot be written at all: the old file stays.
TEST_F(CopyRules, ATargetHeldOpenExclusivelyStaysAndIsNotCounted) {
    const std::string pattern = Files("data", {"held.dat", "free.dat"});
    fs::create_directories(Destination());
    WriteFile(Destination() + "held.dat", "old");
    const CHeldFile held(Destination() + "held.dat", GENERIC_READ, FILE_SHARE_READ);
    ASSERT_TRUE(held.IsValid());

    const ProgramResult r = Run({"-username", "Jane", "-datapath", pattern});
    EXPECT_EQ(r.exitStatus, 1) << Log();
    EXPECT_EQ(DataFileLines(LogLines()), std::vector<std::string>{"DataFile: free.dat"});
    EXPECT_EQ(ReadFile(Destination() + "held.dat"), "old");
}

// A copy that cannot be put in place is dropped, that of a read-only source too: nothing of
// it, nor the run's folder, stays behind.
TEST_F(CopyRules, ACopyThatCannotBePlacedLeavesNothingBehindEvenWhenReadOnly) {
    const std::string pattern = Files("data", {"held.dat"});
    const fs::path source = work / "data" / "held.dat";
    fs::permissions(source, fs::perms::owner_write, fs::perm_options::remove);
    fs::create_directories(Destination());
    WriteFile(Destination() + "held.dat", "old");
    {
        const CHeldFile held(Destination() + "held.dat", GENERIC_READ, FILE_SHARE_READ);
        ASSERT_TRUE(held.IsValid());
        const ProgramResult r = Run({"-username", "Jane", "-datapath", pattern});
        EXPECT_EQ(r.exitStatus, 0) << Log();
    }
    EXPECT_EQ(Names(Destination()), std::vector<std::string>{"held.dat"});
    EXPECT_EQ(ReadFile(Destination() + "held.dat"), "old");
    fs::permissions(source, fs::perms::owner_write, fs::perm_options::add);
}

// Another program has the source open for writing and cuts it short while the run goes:
// the run must not install a torn copy over the intact old one, nor log it.
TEST_F(CopyRules, ASourceThatAnotherProgramWritesIsNotCopied) {
    const std::string pattern = Files("data", {"moving.dat"});
    WriteFile(work / "data" / "moving.dat", std::string(1 << 20, 'n'));
    fs::create_directories(Destination());
    WriteFile(Destination() + "moving.dat", "old");
    const CHeldFile writer(work / "data" / "moving.dat", GENERIC_WRITE,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
    ASSERT_TRUE(writer.IsValid());

    StartedProgram started = StartProgram(Program({"-username", "Jane", "-datapath", pattern}));
    LARGE_INTEGER half{};
    half.QuadPart = 1 << 19;
    ASSERT_TRUE(::SetFilePointerEx(writer.Get(), half, nullptr, FILE_BEGIN));
    ASSERT_TRUE(::SetEndOfFile(writer.Get()));
    const ProgramResult r = FinishProgram(started);
    EXPECT_EQ(r.exitStatus, 0) << Log();
    EXPECT_EQ(DataFileLines(LogLines()), std::vector<std::string>{});
    EXPECT_EQ(ReadFile(Destination() + "moving.dat"), "old");
}

// Two runs into one folder at once: each counts and logs every file it put in place.
TEST_F(CopyRules, TwoRunsAtOnceEachCountEveryFile) {
    std::vector<std::string> names;
    for (int i = 0; i < 200; ++i)
        names.push_back("f" + std::to_string(i) + ".dat");
    const std::string pattern = Files("data", names);
    fs::create_directories(work / "second");
    StartedProgram first = StartProgram(Program({"-username", "Jane", "-datapath", pattern}));
    StartedProgram second = StartProgram(
        Program({"-username", "Jane", "-datapath", pattern}, (work / "second").string()));
    const ProgramResult a = FinishProgram(first);
    const ProgramResult b = FinishProgram(second);
    EXPECT_EQ(a.exitStatus, 200);
    EXPECT_EQ(b.exitStatus, 200);
    EXPECT_EQ(DataFileLines(LogLines()).size(), 200u);
    for (const std::string& name : names)
        EXPECT_EQ(ReadFile(Destination() + name), "content of " + name);
    EXPECT_EQ(Names(Destination()).size(), 200u) << "nothing left behind";
}

// Names that the code page (here 1252) cannot hold are best-fit by the narrow calls: "ē"
// would become "e" and "ａ" "a". Each file is copied as itself or not at all, and no
// name is logged twice. An application file of such a name reaches the install aide by its
// short name.
TEST_F(CopyRules, EveryMatchIsItsOwnFile) {
    if (::GetACP() != 1252)
        GTEST_SKIP() << "needs code page 1252, Wine's for its usual locales";
    fs::create_directories(work / "data");
    const std::wstring kNames[] = {L"e.dat", L"\u0113.dat", L"\u0101.dat", L"\uff41.dat"};
    for (const std::wstring& name : kNames)
        WriteWide(work / "data" / name, NameOf(name));
    fs::create_directories(work / "apps");
    const fs::path app = work / "apps" / L"\u0113.app";
    WriteWide(app, "an application");
    wchar_t shortPath[MAX_PATH];
    ASSERT_GT(::GetShortPathNameW(app.wstring().c_str(), shortPath, MAX_PATH), 0u);

    const ProgramResult r =
        Run({"-username", "Jane", "-datapath", (work / "data" / "*.dat").string(),
             "-applicationpath", (work / "apps" / "*.app").string()});
    const std::vector<std::string> logged = DataFileLines(LogLines());
    EXPECT_EQ(std::set<std::string>(logged.begin(), logged.end()).size(), logged.size()) << Log();
    EXPECT_TRUE(Logged("DataFile: e.dat")) << Log();
    for (const auto& entry : fs::directory_iterator(Destination()))
        EXPECT_EQ(ReadFile(entry.path()), NameOf(entry.path())) << "one file copied for another";
    EXPECT_TRUE(Logged("ApplicationFile: ?.app")) << Log();
    const std::string shortName = fs::path(shortPath).filename().string();
    EXPECT_NE(Calls().find((work / "apps" / shortName).string()), std::string::npos) << Calls();
    EXPECT_EQ(r.exitStatus, static_cast<int>(logged.size()) + 1);
}

// On a double-byte code page (932 here) the trail byte of "表" is 0x5C, the backslash: a
// folder split there never finds the copies a killed run left in it. The next run must.
// The suite runs this test once more with a Japanese locale, which Wine takes the code
// page from (CodePage932 in CMakeLists.txt).
TEST_F(CopyRules, AKilledRunsCopyIsRemovedBelowAFolderWithABackslashTrailByte) {
    if (::GetACP() != 932)
        GTEST_SKIP() << "needs code page 932, as the suite's CodePage932 run has it";
    const fs::path user = root / L"\u8868";
    WriteFile(user / "QELP" / "run" / "3.tmp", "a copy under way when its run was killed");
    const fs::path left = NameByOwnIndex(user / "QELP" / "run") / "3.tmp";
    Users("1\t\x95\x5c\tJane\n");
    const std::string pattern = Files("data", {"a.dat"});

    const ProgramResult r = Run({"-username", "Jane", "-datapath", pattern});
    EXPECT_EQ(r.exitStatus, 1) << Log();
    EXPECT_TRUE(Logged("UserPath: " + (root.string() + "\\\x95\x5c\\QELP\\"))) << Log();
    EXPECT_EQ(ReadFile(user / "QELP" / "a.dat"), "content of a.dat");
    EXPECT_FALSE(fs::exists(left.parent_path())) << "the killed run's copy is still there";
}

} // namespace
