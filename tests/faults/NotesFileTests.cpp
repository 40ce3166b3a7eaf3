// Notes far larger than any text, or that never end: the run completes and shows them
// whole, or warns that the file cannot be read.
#include "tests/support/FileContent.h"
#include "tests/support/InstallRun.h"

#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

class NotesFile : public InstallRun {};

TEST_F(NotesFile, FiftyMebibytesOfNotesReachStandardOutputWhole) {
    std::string text;
    std::string shown;
    for (int i = 0; text.size() < (50u << 20); ++i) {
        const std::string line = "line " + std::to_string(i) + " of the installation notes";
        text += line + (i % 3 == 0 ? "\n" : "\r\n");
        shown += line + "\n";
    }
    WriteFile(work / "notes.txt", text);
    const ProgramResult r = Run({"-username", "Jane", "-readmepath", "notes.txt"});
    EXPECT_EQ(r.exitStatus, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(r.out == shown) << "standard output has " << r.out.size() << " bytes of "
                                << shown.size();
    EXPECT_EQ(Log(), LogOf({"UserName: Jane", "UserPath: " + Destination(), "ReadmeFile: notes.txt",
                            "QELPcopy: Done"}));
}

// More lines than a string can hold, in a sparse file: a line end every 64 KiB, zeros
// between them.
std::string LinesPastTheLimit(const std::filesystem::path& path) {
    constexpr off_t kStep = 64 << 10;
    constexpr off_t kSize = off_t{INT_MAX} + 2 * kStep;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    bool bWritten = fd >= 0 && ::ftruncate(fd, kSize) == 0;
    for (off_t offset = kStep - 1; bWritten && offset < kSize; offset += kStep)
        bWritten = ::pwrite(fd, "\n", 1, offset) == 1;
    if (fd >= 0)
        ::close(fd);
    EXPECT_TRUE(bWritten) << path;
    return path.string();
}

// A line that never ends and more lines than a string can hold: both stop once the text
// would not fit, instead of being read until memory runs out.
TEST_F(NotesFile, TextLargerThanAStringCanHoldIsAFileThatCannotBeRead) {
    for (const std::string& notes :
         {std::string("/dev/zero"), LinesPastTheLimit(work / "huge.txt")}) {
        ProgramRun run = Program({"-username", "Jane", "-readmepath", notes});
        run.limit = std::chrono::seconds(120);
        const ProgramResult r = RunProgram(run);
        EXPECT_EQ(r.exitStatus, 0) << notes;
        EXPECT_EQ(r.err, "QELPcopy: warning: Could not open the installation instructions file " +
                             notes + "\n");
        EXPECT_EQ(r.out, "") << notes;
        EXPECT_EQ(Log(), LogOf({"UserName: Jane", "UserPath: " + Destination(),
                                "ReadmeFile: " + notes, "QELPcopy: Done"}));
    }
}

// Lines of 1022 bytes and their LF: each takes 1 KiB of the text shown, with its CR LF.
std::string NotesOfKibibytes(std::size_t nKibibytes) {
    const std::string line = std::string(1022, 'n') + "\n";
    std::string text;
    text.reserve(nKibibytes * line.size());
    for (std::size_t i = 0; i < nKibibytes; ++i)
        text += line;
    return text;
}

// The text may take 64 MiB: notes of that size are shown whole, one byte more is a file that
// cannot be read, for the notes and for the agreement alike. The file one byte over is as
// long as the one at the limit: its last line has no line end, and the CR LF that ends it
// in the text counts too.
TEST_F(NotesFile, TextPastTheLimitIsAFileThatCannotBeRead) {
    const std::string atTheLimit = NotesOfKibibytes(64 << 10);
    WriteFile(work / "notes.txt", atTheLimit);
    ProgramResult r = Run({"-username", "Jane", "-readmepath", "notes.txt"});
    EXPECT_EQ(r.exitStatus, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(r.out == atTheLimit) << "standard output has " << r.out.size() << " bytes";

    WriteFile(work / "notes.txt", atTheLimit.substr(0, atTheLimit.size() - 1) + "n");
    r = Run({"-username", "Jane", "-readmepath", "notes.txt"});
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(r.err, "QELPcopy: warning: Could not open the installation instructions file "
                     "notes.txt\n");
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(Log(), LogOf({"UserName: Jane", "UserPath: " + Destination(), "ReadmeFile: notes.txt",
                            "QELPcopy: Done"}));

    r = Run({"-licensepath", "notes.txt", "-username", "Jane"});
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(r.err, "QELPcopy: warning: Could not open the license file notes.txt\n");
    EXPECT_EQ(Log(), LogOf({"LicenseFile: notes.txt", "License: Rejected", "QELPcopy aborted"}));
}

// Notes well within the limit that the memory the program may have cannot hold: the same
// warning, and the run, which has copied its files, ends with its exit code and its log.
TEST_F(NotesFile, NotesLargerThanTheMemoryLeftAreAFileThatCannotBeRead) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer needs more address space than the limit leaves";
#endif
    if (std::getenv("QELP_TEST_VALGRIND") != nullptr)
        GTEST_SKIP() << "valgrind needs more address space than the limit leaves";
    constexpr rlim_t kAddressSpace = 64 << 20;
    WriteFile(work / "notes.txt", NotesOfKibibytes(60 << 10));
    const std::string pattern = Files("data", {"a.dat", "b.dat"});
    ProgramRun run =
        Program({"-username", "Jane", "-datapath", pattern, "-readmepath", "notes.txt"});
    run.prepare = [] {
        const rlimit limit{kAddressSpace, kAddressSpace};
        return ::setrlimit(RLIMIT_AS, &limit) == 0;
    };
    const ProgramResult r = RunProgram(run);
    EXPECT_EQ(r.exitStatus, 2) << r.err;
    EXPECT_EQ(r.err, "QELPcopy: warning: Could not open the installation instructions file "
                     "notes.txt\n");
    EXPECT_EQ(r.out, "");
    ASSERT_EQ(LogLines().size(), 8u) << Log();
    EXPECT_EQ(LogLines().end()[-2], "ReadmeFile: notes.txt");
    EXPECT_EQ(LogLines().back(), "QELPcopy: Done");
    EXPECT_EQ(ReadFile(root / "JaneS" / "QELP" / "a.dat"), "content of a.dat");
}

} // namespace
