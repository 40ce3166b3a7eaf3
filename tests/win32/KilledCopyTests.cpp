// The program killed half-way through copying a large file over an older one on Windows:
// the target is the old file or the new one, whole; the copy under way is only ever a file
// in a hidden folder of the run's own, and the next run removes both and leaves just the
// target.
#include "tests/support/FileContent.h"
#include "tests/support/InstallRun.h"
#include "tests/support/PatternFile.h"

#include <windows.h>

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

// Waits, for 30 seconds at most, until a copy in the run's hidden folder holds some but not
// all of the data: the copy is under way. False when that was never seen.
bool WaitForCopyUnderWay(const fs::path& folder) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
        WIN32_FIND_DATAA run{}, copy{};
        if (FindOne(folder / "~qelpcopy-*", run) &&
            FindOne(folder / run.cFileName / "*.tmp", copy)) {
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
        EXPECT_TRUE(name == "big.dat" || name.starts_with("~qelpcopy-")) << name;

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

} // namespace
