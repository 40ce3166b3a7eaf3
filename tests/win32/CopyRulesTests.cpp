// The copies the system's own copy makes, made here too, as installers start the program:
// long destination folders, targets and sources that other programs hold open, two runs
// at once, and names the code page cannot hold, each file copied as itself or not at all.
#include "tests/support/FileContent.h"
#include "tests/support/InstallRun.h"
#include "tests/support/win32/NamedByIndex.h"
#include "tests/win32/SmallDrive.h"
#include "tests/win32/UnixShell.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <set>
#include <thread>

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

FILETIME LastWriteTime(const fs::path& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    EXPECT_TRUE(::GetFileAttributesExW(path.wstring().c_str(), GetFileExInfoStandard, &data));
    return data.ftLastWriteTime;
}

bool operator==(const FILETIME& a, const FILETIME& b) {
    return a.dwLowDateTime == b.dwLowDateTime && a.dwHighDateTime == b.dwHighDateTime;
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

// The holder maps the target too, and a mapped file cannot be cut shorter: a shorter new file
// fails before its first byte is written, the old one kept whole; a longer one is written.
TEST_F(CopyRules, AMappedTargetHeldOpenIsWrittenWholeOrKeptAsItWas) {
    struct SCase {
        std::size_t nOld;
        std::size_t nNew;
        bool bWritten;
    };
    for (const SCase& c : {SCase{5000, 1000, false}, SCase{1000, 5000, true}}) {
        SCOPED_TRACE(std::to_string(c.nOld) + " old bytes, " + std::to_string(c.nNew) + " new");
        const fs::path target = Destination() + "mapped.dat";
        WriteFile(work / "data" / "mapped.dat", std::string(c.nNew, 'n'));
        WriteFile(target, std::string(c.nOld, 'o'));
        const FILETIME old = LastWriteTime(target);
        const CHeldFile held(target, GENERIC_READ | GENERIC_WRITE,
                             FILE_SHARE_READ | FILE_SHARE_WRITE);
        ASSERT_TRUE(held.IsValid());
        const HANDLE hMapping =
            ::CreateFileMappingW(held.Get(), nullptr, PAGE_READONLY, 0, 0, nullptr);
        ASSERT_NE(hMapping, nullptr);
        const void* pView = ::MapViewOfFile(hMapping, FILE_MAP_READ, 0, 0, 0);
        ASSERT_NE(pView, nullptr);

        const ProgramResult r =
            Run({"-username", "Jane", "-datapath", (work / "data" / "mapped.dat").string()});
        ::UnmapViewOfFile(pView);
        ::CloseHandle(hMapping);
        EXPECT_EQ(r.exitStatus, c.bWritten ? 1 : 0) << Log();
        EXPECT_EQ(ReadFile(target),
                  std::string(c.bWritten ? c.nNew : c.nOld, c.bWritten ? 'n' : 'o'));
        if (!c.bWritten) {
            EXPECT_TRUE(LastWriteTime(target) == old);
        }
    }
}

// The disk fills while the copy is written into a held-open target: the target stays the old
// file, whole and as it was, and is not counted.
TEST_F(CopyRules, AHeldOpenTargetOnAFullDiskIsKeptAsItWas) {
    const SmallDrive drive(Destination(), 8 << 20);
    if (!drive.Mounted())
        GTEST_SKIP() << drive.Why();
    const fs::path target = Destination() + "held.dat";
    WriteFile(target, std::string(1 << 20, 'o'));
    const FILETIME old = LastWriteTime(target);
    WriteFile(Destination() + "other.bin", std::string(3 << 20, 'x'));
    WriteFile(work / "data" / "held.dat", std::string(3 << 20, 'n'));
    const CHeldFile held(target, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE);
    ASSERT_TRUE(held.IsValid());
    ASSERT_GE(drive.Free(), 3u << 20) << "the copy must fit";
    ASSERT_LT(drive.Free(), 5u << 20) << "the copy and the longer target must not";

    const ProgramResult r =
        Run({"-username", "Jane", "-datapath", (work / "data" / "held.dat").string()});
    EXPECT_EQ(r.exitStatus, 0) << Log();
    EXPECT_EQ(DataFileLines(LogLines()), std::vector<std::string>{});
    EXPECT_TRUE(ReadFile(target) == std::string(1 << 20, 'o')) << "the old target was written over";
    EXPECT_TRUE(LastWriteTime(target) == old);
    EXPECT_EQ(Names(Destination()), (std::vector<std::string>{"held.dat", "other.bin"}));
}

// On a nearly full disk the run installs what a run copying one file at a time installs,
// whatever copies it makes side by side: a file that does not fit beside the ones before it
// is left out, and a later one that fits is copied. Under Wine a full disk shows up as a
// short write without an error.
TEST_F(CopyRules, ANearlyFullDiskGetsTheFilesACopyOneAtATimeGets) {
    struct SCase {
        const char* pszLabel;
        std::vector<std::size_t> olds; // the older copies there before, 0 for none
        std::vector<std::size_t> news;
        std::vector<std::string> installed;
    };
    constexpr std::size_t kMiB = 1 << 20;
    const SCase cases[] = {
        {"a 6, 3 and 1,000-byte file", {0, 0, 0}, {6 * kMiB, 3 * kMiB, 1000}, {"a.dat", "c.dat"}},
        {"four of 2.5 MiB",
         {0, 0, 0, 0},
         {5 * kMiB / 2, 5 * kMiB / 2, 5 * kMiB / 2, 5 * kMiB / 2},
         {"a.dat", "b.dat", "c.dat"}},
        {"over an older copy of the first",
         {4 * kMiB, 0, 0},
         {3 * kMiB, 3 * kMiB, 3 * kMiB},
         {"a.dat", "b.dat"}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.pszLabel);
        const std::string sub = "disk" + std::to_string(&c - cases);
        const fs::path data = work / sub;
        const fs::path folder = root / "JaneS" / sub;
        const SmallDrive drive(folder, 8 * kMiB);
        if (!drive.Mounted())
            GTEST_SKIP() << drive.Why();
        std::vector<std::string> kept;
        for (std::size_t i = 0; i < c.news.size(); ++i) {
            const std::string name = std::string(1, static_cast<char>('a' + i)) + ".dat";
            WriteFile(data / name, std::string(c.news[i], static_cast<char>('a' + i)));
            if (c.olds[i] != 0) {
                WriteFile(folder / name, std::string(c.olds[i], 'o'));
                kept.push_back(name);
            }
        }

        const ProgramResult r =
            Run({"-username", "Jane", "-hotsyncdir", sub, "-datapath", (data / "*.dat").string()});
        std::vector<std::string> logged;
        for (const std::string& name : c.installed)
            logged.push_back("DataFile: " + name);
        EXPECT_EQ(DataFileLines(LogLines()), logged) << Log();
        EXPECT_EQ(r.exitStatus, static_cast<int>(c.installed.size()));
        for (const std::string& name : c.installed)
            EXPECT_TRUE(ReadFile(folder / name) == ReadFile(data / name)) << name;
        std::vector<std::string> names = c.installed;
        for (const std::string& name : kept)
            if (std::find(names.begin(), names.end(), name) == names.end())
                names.push_back(name);
        std::sort(names.begin(), names.end());
        EXPECT_EQ(Names(folder), names) << "a file too many, or something left behind";
    }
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

// Wine's sharing rules bind only its own programs: one of the machine's own keeps writing
// the source while the run copies it. The copy, which holds the source's old size and time,
// must not be installed.
TEST_F(CopyRules, ASourceThatAProgramOutsideWineWritesIsNotCopied) {
    const fs::path source = work / "data" / "growing.dat";
    WriteFile(source, std::string(16 << 20, 'n'));
    WriteFile(Destination() + "growing.dat", "old");
    const fs::path stop = work / "stop";
    ASSERT_TRUE(RunUnixShell("timeout 60 sh -c 'while [ ! -e " + UnixPath(stop) +
                             " ]; do printf x >>" + UnixPath(source) + "; done' &"));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (fs::file_size(source) == 16u << 20 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_GT(fs::file_size(source), 16u << 20) << "the writer never started";

    const ProgramResult r = Run({"-username", "Jane", "-datapath", source.string()});
    WriteFile(stop, "");
    EXPECT_EQ(r.exitStatus, 0) << Log();
    EXPECT_EQ(DataFileLines(LogLines()), std::vector<std::string>{});
    EXPECT_EQ(ReadFile(Destination() + "growing.dat"), "old");
}

// A link at the target is replaced by a copy of its own, as any older file is; the file it
// led to, the source itself among them, is never written through it. Under Wine, where no
// call can replace the link while another program holds the file it leads to without delete
// sharing, the file is then left out and the link stays.
TEST_F(CopyRules, ALinkAtTheTargetIsReplacedByACopyAndNeverWrittenThrough) {
    const std::string pattern = Files("data", {"a.dat"});
    const fs::path source = work / "data" / "a.dat";
    const fs::path other = work / "elsewhere.dat";
    const fs::path target = Destination() + "a.dat";
    fs::create_directories(Destination());
    struct SCase {
        fs::path linked;
        DWORD dwHeldAccess; // 0: not held
    };
    // The source can be held only as a reader that lets the run read it too.
    for (const SCase& c : {SCase{other, 0}, SCase{other, GENERIC_READ | GENERIC_WRITE},
                           SCase{source, 0}, SCase{source, GENERIC_READ}}) {
        SCOPED_TRACE(c.linked.string() + (c.dwHeldAccess != 0 ? ", held" : ""));
        const bool bHeld = c.dwHeldAccess != 0;
        WriteFile(other, "the linked file");
        ASSERT_TRUE(RunUnixShell("ln -sf " + ShellQuoted(UnixPath(c.linked)) + " " +
                                 ShellQuoted(UnixPath(target))));
        ASSERT_EQ(ReadFile(target), ReadFile(c.linked)) << "no link made";
        {
            const CHeldFile held(bHeld ? c.linked : fs::path(), c.dwHeldAccess,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE);
            ASSERT_EQ(held.IsValid(), bHeld);
            const ProgramResult r = Run({"-username", "Jane", "-datapath", pattern});
            EXPECT_EQ(r.exitStatus, bHeld ? 0 : 1) << Log();
        }
        EXPECT_EQ(ReadFile(other), "the linked file");
        EXPECT_EQ(ReadFile(source), "content of a.dat");
        WriteFile(c.linked, "changed after the run");
        EXPECT_EQ(ReadFile(target), bHeld ? "changed after the run" : "content of a.dat")
            << (bHeld ? "the link was not kept" : "the target is still the link");
        WriteFile(source, "content of a.dat");
    }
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
