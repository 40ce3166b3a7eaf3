// The program killed half-way through copying a large file over an older one on Windows:
// the target is the old file or the new one, whole; the copy under way is only ever a file
// in a hidden folder of the run's own, and the next run removes both and leaves just the
// target.
#include "tests/support/FileContent.h"
#include "tests/support/InstallRun.h"
#include "tests/support/PatternFile.h"
#include "tests/support/win32/NamedByIndex.h"

#include <windows.h>

#include <algorithm>
#include <thread>

namespace {

namespace fs = std::filesystem;

// Large enough to be caught under way, small enough for Wine to write quickly.
constexpr std::uint64_t kSize = 64 << 20;

// The first entry matching pattern; false when there is none.
bool FindOne(const fs::path& pattern, WIN32_FIND_DATAA& rData) {
    const HANDLE hFind = ::FindFirstFileA(pattern.string().c_str(), &rData);
    if (hFind == INVALID_HANDLE_VALUE)
        return false;
    ::FindClose(hFind);
    return true;
}

// Waits, for 30 seconds at most, until the run's first copy in its hidden folder holds some
// but not all of the data: the copy is under way. False when that was never seen. The copy is
// looked at by its path: while the run holds its folder, no listing of it can be opened.
bool WaitForCopyUnderWay(const fs::path& folder) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
        WIN32_FIND_DATAA run{};
        WIN32_FILE_ATTRIBUTE_DATA copy{};
        if (FindOne(folder / ".QELPcopy-*.tmp", run) &&
            ::GetFileAttributesExW((folder / run.cFileName / "1.tmp").wstring().c_str(),
                                   GetFileExInfoStandard, &copy)) {
            const std::uint64_t size =
                (static_cast<std::uint64_t>(copy.nFileSizeHigh) << 32) | copy.nFileSizeLow;
            if (size > 0 && size < kSize)
                return (run.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN) != 0;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return false;
}

class KilledCopy : public InstallRun {};

TEST_F(KilledCopy, LeavesTheOldOrTheNewFileWholeAndTheNextRunTidiesUp) {
    WritePattern(dir.path() / "data" / "big.dat", kSize, 1);
    const std::uint64_t newHash = Hash(dir.path() / "data" / "big.dat");
    const fs::path folder = root / "JaneS" / "QELP";
    const fs::path target = folder / "big.dat";
    WritePattern(target, 1 << 20, 2);
    const std::uint64_t oldHash = Hash(target);
    const ProgramRun run =
        Program({"-username", "Jane", "-datapath", (dir.path() / "data" / "big.dat").string()});

    StartedProgram started = StartProgram(run);
    const bool bUnderWay = WaitForCopyUnderWay(folder);
    ::TerminateProcess(static_cast<HANDLE>(started.hProcess), 9);
    const ProgramResult killed = FinishProgram(started);
    ASSERT_TRUE(bUnderWay) << "a hidden copy was never seen under way";
    EXPECT_EQ(killed.exitStatus, 9);
    const std::uint64_t hash = Hash(target);
    EXPECT_TRUE(hash == oldHash || hash == newHash) << "a mix of the two";
    for (const std::string& name : Names(folder))
        EXPECT_TRUE(name == "big.dat" || name.starts_with(".QELPcopy-")) << name;

    const ProgramResult again = RunProgram(run);
    EXPECT_EQ(again.exitStatus, 1) << again.err;
    EXPECT_EQ(Hash(target), newHash);
    EXPECT_EQ(Names(folder), std::vector<std::string>{"big.dat"});
}

// Attributes and the last-write time go with the copy, as the system's own copy keeps them.
TEST_F(KilledCopy, TheCopyKeepsAttributesAndLastWriteTime) {
    const std::string pattern = Files("data", {"ro.dat"});
    const std::string source = (work / "data" / "ro.dat").string();
    ::SetFileAttributesA(source.c_str(), FILE_ATTRIBUTE_READONLY);
    const ProgramResult r = Run({"-username", "Jane", "-datapath", pattern});
    EXPECT_EQ(r.exitStatus, 1) << r.err;
    const std::string copy = (root / "JaneS" / "QELP" / "ro.dat").string();
    WIN32_FILE_ATTRIBUTE_DATA from{}, to{};
    ASSERT_TRUE(::GetFileAttributesExA(source.c_str(), GetFileExInfoStandard, &from));
    ASSERT_TRUE(::GetFileAttributesExA(copy.c_str(), GetFileExInfoStandard, &to));
    EXPECT_NE(to.dwFileAttributes & FILE_ATTRIBUTE_READONLY, 0u);
    EXPECT_EQ(to.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN, 0u);
    EXPECT_EQ(::CompareFileTime(&from.ftLastWriteTime, &to.ftLastWriteTime), 0);
    ::SetFileAttributesA(source.c_str(), FILE_ATTRIBUTE_NORMAL);
}

// Only a run's folder that no process holds is taken: one held as a live run holds its own
// (by a process this one cannot even see) stays whole, and in a taken one only the copies go.
// An entry of that form that is not the folder its name gives the index of is nobody's copy:
// a file named by its own index, a folder named by another entry's.
TEST_F(KilledCopy, TheNextRunTakesOnlyWhatNoRunHolds) {
    const fs::path folder = root / "JaneS" / "QELP";
    WriteFile(folder / "dead" / "2.tmp", "left by a killed run");
    WriteFile(folder / "live" / "3.tmp", "under way in a live run");
    WriteFile(folder / "mixed" / "4.tmp", "left by a killed run");
    WriteFile(folder / "mixed" / "notes.txt", "the user's");
    WriteFile(folder / "file", "the user's");
    WriteFile(folder / "other" / "5.tmp", "the user's");
    NameByOwnIndex(folder / "dead");
    const fs::path live = NameByOwnIndex(folder / "live");
    const fs::path mixed = NameByOwnIndex(folder / "mixed");
    const fs::path file = NameByOwnIndex(folder / "file");
    const fs::path other = folder / TempEntryName(FileIndexOf(folder));
    fs::rename(folder / "other", other);
    const HANDLE hLive = ::CreateFileW(live.wstring().c_str(), DELETE | FILE_READ_ATTRIBUTES,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                       FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    ASSERT_NE(hLive, INVALID_HANDLE_VALUE);

    const ProgramResult r = Run({"-username", "Jane", "-datapath", Files("data", {"a.dat"})});
    ::CloseHandle(hLive);
    EXPECT_EQ(r.exitStatus, 1) << r.err;
    std::vector<std::string> left = {"a.dat", live.filename().string(), mixed.filename().string(),
                                     file.filename().string(), other.filename().string()};
    std::sort(left.begin(), left.end());
    EXPECT_EQ(Names(folder), left);
    EXPECT_EQ(Names(live), std::vector<std::string>{"3.tmp"});
    EXPECT_EQ(Names(mixed), std::vector<std::string>{"notes.txt"});
    EXPECT_EQ(ReadFile(file), "the user's");
    EXPECT_EQ(Names(other), std::vector<std::string>{"5.tmp"});
}

} // namespace
