// Notes far larger than any text, or that never end: the run completes and shows them
// whole, or warns that the file cannot be read.
#include "tests/support/InstallRun.h"

#include <climits>
#include <fcntl.h>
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

} // namespace
