#include "platform/WinBase.h"

#include "platform/PreparedCopy.h"
#include "platform/TempCopies.h"
#include "platform/posix/SourceFile.h"
#include "tests/platform/TempDirTest.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TmpfsMount.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <linux/btrfs.h>
#include <linux/capability.h>
#include <memory>
#include <sched.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr timespec kOldTime = {1600000000, 123456789};

// Bytes that differ from offset to offset, so a misplaced or repeated chunk shows.
std::string Pattern(std::size_t size, unsigned seed = 1) {
    std::string data(size, '\0');
    unsigned value = seed;
    for (char& ch : data) {
        value = value * 1103515245u + 12345u;
        ch = static_cast<char>(value >> 24);
    }
    return data;
}

struct stat StatOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path << ": " << std::strerror(errno);
    return st;
}

bool Exited(int status, int code) {
    return WIFEXITED(status) && WEXITSTATUS(status) == code;
}

mode_t CurrentUmask() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

class CopyFileTest : public TempDirTest {
protected:
    // A source with its own mode and a modification time with nanoseconds.
    std::string Source(const std::string& name, const std::string& content, mode_t mode) {
        const std::string path = Path(name);
        WriteFile(path, content, fs::perms(mode));
        const timespec times[2] = {kOldTime, kOldTime};
        EXPECT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
        return path;
    }

    // The copy has the source's content and modification time, and its read, write and
    // execute bits less the umask.
    static void ExpectCopyOf(const std::string& source, const std::string& copy,
                             mode_t mask = CurrentUmask()) {
        const struct stat want = StatOf(source);
        const struct stat got = StatOf(copy);
        EXPECT_TRUE(S_ISREG(got.st_mode)) << copy;
        EXPECT_EQ(got.st_mode & 07777, want.st_mode & 0777 & ~mask) << copy;
        EXPECT_EQ(got.st_mtim.tv_sec, want.st_mtim.tv_sec) << copy;
        EXPECT_EQ(got.st_mtim.tv_nsec, want.st_mtim.tv_nsec) << copy;
        EXPECT_TRUE(ReadFile(copy) == ReadFile(source)) << copy << " differs from " << source;
    }
};

TEST_F(CopyFileTest, CopiesToANewTarget) {
    const std::string source = Source("source", Pattern(10000), 0640);
    ASSERT_TRUE(CopyFileA(source.c_str(), Path("copy").c_str(), FALSE));
    ExpectCopyOf(source, Path("copy"));
    EXPECT_EQ(Names(m_dir.string()), (std::vector<std::string>{"copy", "source"}));
}

// The old target is longer and has other bits, so a copy written into it in place or one
// that keeps its mode shows.
TEST_F(CopyFileTest, ReplacesAnExistingTargetWithContentModeAndTime) {
    const std::string source = Source("source", Pattern(5000), 0755);
    WriteFile(Path("copy"), Pattern(50000, 2), fs::perms(0600));
    ASSERT_TRUE(CopyFileA(source.c_str(), Path("copy").c_str(), FALSE));
    ExpectCopyOf(source, Path("copy"));
    EXPECT_EQ(Names(m_dir.string()), (std::vector<std::string>{"copy", "source"}));
}

// The second round replaces the first round's copies, the read-only one included.
TEST_F(CopyFileTest, CopiesEveryKindOfRegularSourceAndReplacesReadOnlyCopies) {
    struct Kind {
        const char* name;
        std::size_t size;
        mode_t mode;
    };
    const Kind kKinds[] = {
        {"readonly", 3000, 0444},       {".hidden", 3000, 0600}, {"empty", 0, 0644},
        {"large", (3 << 20) + 1, 0644}, {"setgid", 100, 02750},
    };
    std::filesystem::create_directory(m_dir / "out");
    for (int round = 0; round < 2; ++round) {
        for (const Kind& kind : kKinds) {
            const std::string source = Source(kind.name, Pattern(kind.size, round + 1), kind.mode);
            const std::string copy = Path(std::string("out/") + kind.name);
            ASSERT_TRUE(CopyFileA(source.c_str(), copy.c_str(), FALSE)) << copy << " " << round;
            ExpectCopyOf(source, copy);
        }
    }
    EXPECT_EQ(Names(Path("out")).size(), std::size(kKinds));
}

TEST_F(CopyFileTest, ALinkToAFileCopiesTheFile) {
    const std::string source = Source("source", Pattern(1000), 0640);
    std::filesystem::create_symlink(source, m_dir / "link");
    ASSERT_TRUE(CopyFileA(Path("link").c_str(), Path("copy").c_str(), FALSE));
    ExpectCopyOf(source, Path("copy"));
    EXPECT_FALSE(std::filesystem::is_symlink(m_dir / "copy"));
}

TEST_F(CopyFileTest, FailIfExistsRefusesAnExistingTargetOnly) {
    const std::string source = Source("source", "new", 0644);
    WriteFile(Path("old"), "previous");
    EXPECT_FALSE(CopyFileA(source.c_str(), Path("old").c_str(), TRUE));
    EXPECT_EQ(ReadFile(Path("old")), "previous");
    EXPECT_TRUE(CopyFileA(source.c_str(), Path("fresh").c_str(), TRUE));
    ExpectCopyOf(source, Path("fresh"));
    EXPECT_EQ(Names(m_dir.string()), (std::vector<std::string>{"fresh", "old", "source"}));
}

// The link itself is replaced; nothing is made where it points.
TEST_F(CopyFileTest, ALinkToNothingAtTheTargetCountsAsPresentAndIsReplaced) {
    const std::string source = Source("source", Pattern(1000), 0640);
    std::filesystem::create_symlink(m_dir / "nowhere", m_dir / "copy");
    EXPECT_FALSE(CopyFileA(source.c_str(), Path("copy").c_str(), TRUE));
    EXPECT_TRUE(std::filesystem::is_symlink(m_dir / "copy"));
    ASSERT_TRUE(CopyFileA(source.c_str(), Path("copy").c_str(), FALSE));
    EXPECT_FALSE(std::filesystem::is_symlink(m_dir / "copy"));
    ExpectCopyOf(source, Path("copy"));
    EXPECT_EQ(Names(m_dir.string()), (std::vector<std::string>{"copy", "source"}));
}

// Every failure leaves the old target and both folders exactly as they were.
TEST_F(CopyFileTest, FailuresLeaveTargetAndFoldersAsTheyWere) {
    WriteFile(Path("file"), "content");
    WriteFile(Path("old"), "previous");
    std::filesystem::create_directory(m_dir / "sub");
    WriteFile(Path("sub/kept"), "kept");
    std::filesystem::create_symlink(m_dir / "missing", m_dir / "dangling");
    struct Case {
        std::string source;
        std::string target;
    };
    const Case kCases[] = {
        {Path("missing"), Path("old")},     // no source
        {Path("sub"), Path("old")},         // a folder
        {Path("dangling"), Path("old")},    // a link to nothing
        {"/dev/null", Path("old")},         // a device
        {Path("file"), Path("nofolder/x")}, // the target's folder is missing
        {Path("file"), Path("file/x")},     // the target's folder is a file
        {Path("file"), Path("sub")},        // the target is a folder
        {Path("file"), Path("sub/")},       // the target names no file
        {Path("file"), ""},
        {"", Path("old")},
    };
    const std::vector<std::string> top = Names(m_dir.string());
    const std::vector<std::string> sub = Names(Path("sub"));
    for (const Case& c : kCases) {
        EXPECT_FALSE(CopyFileA(c.source.c_str(), c.target.c_str(), FALSE))
            << c.source << " -> " << c.target;
        EXPECT_EQ(ReadFile(Path("old")), "previous") << c.source << " -> " << c.target;
        EXPECT_EQ(Names(m_dir.string()), top) << c.source << " -> " << c.target;
        EXPECT_EQ(Names(Path("sub")), sub) << c.source << " -> " << c.target;
    }
}

// Run in a child with an alarm, so that a copy that waits for a writer ends the child
// instead of hanging the test run.
TEST_F(CopyFileTest, AFifoSourceFailsWithoutWaitingForAWriter) {
    ASSERT_EQ(::mkfifo(Path("fifo").c_str(), 0644), 0);
    WriteFile(Path("old"), "previous");
    const int status = RunInChild([&] {
        ::alarm(10);
        return CopyFileA(Path("fifo").c_str(), Path("old").c_str(), FALSE) == FALSE;
    });
    EXPECT_TRUE(Exited(status, 0)) << "wait status " << status;
    EXPECT_EQ(ReadFile(Path("old")), "previous");
    EXPECT_EQ(Names(m_dir.string()), (std::vector<std::string>{"fifo", "old"}));
}

TEST_F(CopyFileTest, AnUnreadableSourceFails) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "as root, permission bits do not keep a file from being read";
    WriteFile(Path("secret"), "content", fs::perms(0000));
    WriteFile(Path("old"), "previous");
    EXPECT_FALSE(CopyFileA(Path("secret").c_str(), Path("old").c_str(), FALSE));
    EXPECT_EQ(ReadFile(Path("old")), "previous");
    EXPECT_EQ(Names(m_dir.string()), (std::vector<std::string>{"old", "secret"}));
}

// By the same name, another hard link or a link to it: the file keeps its inode, links
// and content.
TEST_F(CopyFileTest, CopyingAFileOntoItselfLeavesItAsItIs) {
    const std::string source = Source("file", Pattern(4000), 0640);
    std::filesystem::create_hard_link(source, m_dir / "hard");
    const ino_t inode = StatOf(source).st_ino;
    for (const char* name : {"file", "hard"}) {
        EXPECT_TRUE(CopyFileA(source.c_str(), Path(name).c_str(), FALSE)) << name;
        EXPECT_EQ(StatOf(source).st_ino, inode) << name;
        EXPECT_EQ(StatOf(source).st_nlink, 2u) << name;
        EXPECT_EQ(ReadFile(source), Pattern(4000)) << name;
    }
    EXPECT_EQ(Names(m_dir.string()), (std::vector<std::string>{"file", "hard"}));
}

// A default ACL that gives the group and others nothing, in the binary form the kernel
// takes; false where the file system has no ACLs.
bool SetStingyDefaultAcl(const std::string& folder) {
    struct Entry {
        std::uint16_t tag, perm;
        std::uint32_t id;
    };
    struct Acl {
        std::uint32_t version = 2;
        Entry entries[3] = {{0x01, 7, ~0u}, {0x04, 0, ~0u}, {0x20, 0, ~0u}}; // user, group, other
    } acl;
    return ::setxattr(folder.c_str(), "system.posix_acl_default", &acl, sizeof acl, 0) == 0;
}

// Files under /proc give their size as 0 and hold more; the copy reads to the end.
TEST_F(CopyFileTest, ASourceThatGivesItsSizeAsZeroIsCopiedToItsEnd) {
    for (const char* source : {"/proc/version", "/proc/self/environ"}) {
        ASSERT_EQ(StatOf(source).st_size, 0) << source;
        const std::string copy = Path("copy");
        ASSERT_TRUE(CopyFileA(source, copy.c_str(), FALSE)) << source;
        EXPECT_FALSE(ReadFile(copy).empty()) << source;
        EXPECT_EQ(ReadFile(copy), ReadFile(source)) << source;
    }
}

// Lowered in a child only. The start-up ignores SIGXFSZ for the whole program, as the child
// does here, so a write past the limit fails like any other.
TEST_F(CopyFileTest, ASourceOverTheFileSizeLimitFailsWithoutASignal) {
    const std::string large = Source("large", Pattern(64 * 1024), 0644);
    const std::string small = Source("small", Pattern(1000), 0644);
    WriteFile(Path("old"), "previous");
    const int status = RunInChild([&] {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 4096;
        return ::setrlimit(RLIMIT_FSIZE, &limit) == 0 &&
               !CopyFileA(large.c_str(), Path("old").c_str(), FALSE) &&
               !CopyFileA(large.c_str(), Path("new").c_str(), FALSE) &&
               CopyFileA(small.c_str(), Path("fits").c_str(), FALSE);
    });
    EXPECT_TRUE(Exited(status, 0)) << "wait status " << status;
    EXPECT_EQ(ReadFile(Path("old")), "previous");
    ExpectCopyOf(small, Path("fits"));
    EXPECT_EQ(Names(m_dir.string()), (std::vector<std::string>{"fits", "large", "old", "small"}));
}

constexpr unsigned kTmpFileOnly = O_TMPFILE & ~O_DIRECTORY;

// The call with arguments every one of these calls rejects, the refused flags put in place.
long Probe(const SystemCallRefusal& refusal) {
    long args[6] = {-1, -1, -1, -1, 0, 0};
    if (refusal.uFlags != 0)
        args[refusal.nArg] = refusal.uFlags;
    errno = 0;
    ::syscall(refusal.nSyscall, args[0], args[1], args[2], args[3], args[4], args[5]);
    return errno;
}

// Refuses the calls in the child, then runs body. Each refusal is probed before and after,
// so that a filter that matches nothing cannot pass unnoticed.
int RunRefusing(const std::vector<SystemCallRefusal>& refusals, const std::function<bool()>& body) {
    return RunInChild([&] {
        for (const SystemCallRefusal& refusal : refusals) {
            if (Probe(refusal) == refusal.nError)
                return false;
        }
        if (!RefuseSystemCalls(refusals))
            return false;
        for (const SystemCallRefusal& refusal : refusals) {
            if (Probe(refusal) != refusal.nError)
                return false;
        }
        return body();
    });
}

struct RefusalCase {
    const char* what;
    std::vector<SystemCallRefusal> refusals;
    bool bNewTargetFails = true; // a new target is linked in without the refused call
};

const SystemCallRefusal kNoTmpFile = {SYS_openat, EOPNOTSUPP, 2, kTmpFileOnly};

// A symbolic link at the target is replaced by the copy, as a file there would be, whatever
// it names (the source itself, another file, a folder, nothing); what it names stays as it
// was. The same with and without unnamed files.
TEST_F(CopyFileTest, ALinkAtTheTargetIsReplacedByACopyAndWhatItNamesIsLeftAlone) {
    const std::string source = Source("source", Pattern(5000), 0640);
    const std::string other = Path("other");
    fs::create_directories(m_dir / "folder");
    const struct {
        const char* what;
        std::string to;
    } kLinks[] = {{"source", source},
                  {"other", other},
                  {"folder", Path("folder")},
                  {"nothing", Path("missing")}};
    const std::vector<SystemCallRefusal> kWays[] = {{}, {kNoTmpFile}};
    for (const std::vector<SystemCallRefusal>& refusals : kWays) {
        for (const auto& link : kLinks) {
            SCOPED_TRACE(std::string(link.what) + (refusals.empty() ? "" : ", named"));
            WriteFile(other, "other file");
            fs::create_symlink(link.to, m_dir / "link");
            const int status = RunRefusing(refusals, [&] {
                return CopyFileA(source.c_str(), Path("link").c_str(), FALSE) == TRUE;
            });
            EXPECT_TRUE(Exited(status, 0)) << "wait status " << status;
            EXPECT_FALSE(fs::is_symlink(m_dir / "link"));
            ExpectCopyOf(source, Path("link"));
            EXPECT_EQ(ReadFile(source), Pattern(5000));
            EXPECT_EQ(ReadFile(other), "other file");
            EXPECT_TRUE(fs::is_directory(m_dir / "folder"));
            EXPECT_FALSE(fs::exists(m_dir / "missing"));
            fs::remove(m_dir / "link");
        }
    }
}

// The bits a file made in the folder with this mode gets from the umask or the folder's
// default ACL.
mode_t BitsOfANewFile(const std::string& folder, mode_t mode) {
    const std::string path = folder + "/reference";
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, mode);
    struct stat st {};
    EXPECT_EQ(::fstat(fd, &st), 0) << path;
    ::close(fd);
    ::unlink(path.c_str());
    return st.st_mode & 07777;
}

// As a copy without kept attributes: the source's read, write and execute bits less the
// umask, or as the folder's default ACL gives them to a new file; never set-ID or sticky
// bits, whatever the old target had.
TEST_F(CopyFileTest, GivesTheSourcesPermissionBitsLessTheUmaskAndNoSetIdBits) {
    struct Case {
        mode_t mode;
        mode_t mask;
        mode_t want;
    };
    const Case kCases[] = {
        {0755, 022, 0755}, {0777, 077, 0700},  {0666, 022, 0644},
        {0444, 0, 0444},   {04755, 022, 0755}, {02750, 0, 0750},
        {06777, 0, 0777},  {01777, 002, 0775}, {07000, 0, 0},
    };
    std::filesystem::create_directories(m_dir / "acl");
    const bool bAcl = SetStingyDefaultAcl(Path("acl"));
    std::vector<std::string> sources;
    for (const Case& c : kCases)
        sources.push_back(Source("source" + std::to_string(sources.size()), Pattern(100), c.mode));
    const auto Copy = [&](const std::string& folder, std::size_t i) {
        return Path(folder + "/copy" + std::to_string(i));
    };
    for (const char* how : {"unnamed", "named"}) {
        const std::string folder = how;
        for (const char* sub : {"old", "new"})
            std::filesystem::create_directories(m_dir / how / sub);
        std::filesystem::create_directories(m_dir / "acl" / how);
        for (std::size_t i = 0; i < sources.size(); ++i)
            WriteFile(Copy(folder + "/old", i), "older and longer", fs::perms(04777));
        std::vector<SystemCallRefusal> refusals;
        if (how == std::string("named"))
            refusals.push_back(kNoTmpFile);
        const int status = RunRefusing(refusals, [&] {
            bool bAll = true;
            for (std::size_t i = 0; i < sources.size(); ++i) {
                ::umask(kCases[i].mask);
                for (const char* target : {"old", "new"})
                    bAll = CopyFileA(sources[i].c_str(), Copy(folder + "/" + target, i).c_str(),
                                     FALSE) &&
                           bAll;
                bAll =
                    CopyFileA(sources[i].c_str(), Copy("acl/" + folder, i).c_str(), FALSE) && bAll;
            }
            return bAll;
        });
        ASSERT_TRUE(Exited(status, 0)) << how << ": wait status " << status;
        for (std::size_t i = 0; i < sources.size(); ++i) {
            for (const char* target : {"old", "new"}) {
                const std::string copy = Copy(folder + "/" + target, i);
                EXPECT_EQ(StatOf(copy).st_mode & 07777, kCases[i].want) << copy;
                EXPECT_EQ(ReadFile(copy), Pattern(100)) << copy;
            }
            if (bAcl) {
                const std::string copy = Copy("acl/" + folder, i);
                EXPECT_EQ(StatOf(copy).st_mode & 07777,
                          BitsOfANewFile(Path("acl"), kCases[i].mode & 0777))
                    << copy;
            }
        }
    }
    if (!bAcl)
        GTEST_SKIP() << "no ACLs on this file system; the umask cases passed";
}

// A file of this size holding these stretches of data, with holes between them.
struct SparseFile {
    off_t size;
    std::vector<std::pair<off_t, std::string>> data;
};

void WriteSparse(const std::string& path, const SparseFile& file) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0) << path;
    EXPECT_EQ(::ftruncate(fd, file.size), 0);
    for (const auto& [offset, bytes] : file.data)
        EXPECT_EQ(::pwrite(fd, bytes.data(), bytes.size(), offset),
                  static_cast<ssize_t>(bytes.size()));
    ::close(fd);
}

// The stretches the file system says hold data.
std::vector<std::pair<off_t, off_t>> DataStretches(const std::string& path) {
    std::vector<std::pair<off_t, off_t>> stretches;
    const int fd = ::open(path.c_str(), O_RDONLY);
    for (off_t data = 0; (data = ::lseek(fd, data, SEEK_DATA)) >= 0;) {
        const off_t hole = ::lseek(fd, data, SEEK_HOLE);
        stretches.emplace_back(data, hole);
        data = hole;
    }
    ::close(fd);
    return stretches;
}

// Whether the two files hold the same bytes in these stretches.
bool SameBytes(const std::string& a, const std::string& b,
               const std::vector<std::pair<off_t, off_t>>& stretches) {
    const int fdA = ::open(a.c_str(), O_RDONLY);
    const int fdB = ::open(b.c_str(), O_RDONLY);
    std::vector<char> chunkA(1 << 20);
    std::vector<char> chunkB(1 << 20);
    bool bSame = fdA >= 0 && fdB >= 0;
    for (const auto& [start, end] : stretches) {
        for (off_t pos = start; bSame && pos < end;) {
            const auto want = static_cast<std::size_t>(std::min<off_t>(end - pos, 1 << 20));
            const ssize_t gotA = ::pread(fdA, chunkA.data(), want, pos);
            const ssize_t gotB = ::pread(fdB, chunkB.data(), want, pos);
            bSame = gotA > 0 && gotA == gotB &&
                    std::equal(chunkA.begin(), chunkA.begin() + gotA, chunkB.begin());
            pos += gotA;
        }
    }
    ::close(fdA);
    ::close(fdB);
    return bSame;
}

// The copy's data lies where the source's does, and nowhere else, where the file system says
// where its holes are; where it does not (lseek refused), the copy holds the same bytes.
TEST_F(CopyFileTest, KeepsHolesWhereTheFileSystemSaysWhereTheyAre) {
    constexpr off_t kGiB = off_t{1} << 30;
    struct Case {
        const char* name;
        SparseFile file;
        bool bSeekRefused = false;
    };
    const SparseFile many = {(64 << 20) + 100,
                             {{4096, Pattern(10000, 2)},
                              {(1 << 20) + 7, Pattern(3 << 20, 3)},
                              {(40 << 20) + 1, Pattern(5000, 4)},
                              {64 << 20, Pattern(100, 5)}}};
    const Case kCases[] = {
        {"six bytes in 1 GiB", {kGiB, {{0, "abc"}, {kGiB - 3, "xyz"}}}},
        {"a hole at the end", {64 << 20, {{32 << 20, "abcdef"}}}},
        {"all holes", {64 << 20, {}}},
        {"many stretches", many},
        {"many stretches, lseek refused", many, true},
    };
    const SystemCallRefusal kNoSeekingData = {SYS_lseek, EINVAL, 2, SEEK_DATA | SEEK_HOLE};
    for (const Case& c : kCases) {
        const std::string source = Path("source");
        const std::string copy = Path("copy");
        WriteSparse(source, c.file);
        std::vector<SystemCallRefusal> refusals;
        if (c.bSeekRefused)
            refusals.push_back(kNoSeekingData);
        const int status = RunRefusing(
            refusals, [&] { return CopyFileA(source.c_str(), copy.c_str(), FALSE) == TRUE; });
        ASSERT_TRUE(Exited(status, 0)) << c.name << ": wait status " << status;
        EXPECT_EQ(StatOf(copy).st_size, c.file.size) << c.name;
        if (c.bSeekRefused) {
            EXPECT_TRUE(SameBytes(source, copy, {{0, c.file.size}})) << c.name;
            continue;
        }
        // Outside the stretches of data both files read as zeros.
        const auto stretches = DataStretches(source);
        EXPECT_EQ(DataStretches(copy), stretches) << c.name;
        EXPECT_TRUE(SameBytes(source, copy, stretches)) << c.name;
    }
}

// Where the file system or the process refuses the quicker way, the copy takes the next
// one and the result is the same.
TEST_F(CopyFileTest, CopiesTheSameWhereFasterWaysAreRefused) {
    const RefusalCase kCases[] = {
        {"no copy_file_range across file systems", {{SYS_copy_file_range, EXDEV}}},
        {"no copy_file_range here", {{SYS_copy_file_range, EOPNOTSUPP}}},
        {"only read and write", {{SYS_copy_file_range, ENOSYS}, {SYS_sendfile, EINVAL}}},
        {"no unnamed files", {kNoTmpFile}},
        {"no unnamed files in this kernel", {{SYS_openat, EISDIR, 2, kTmpFileOnly}}},
        {"no linking by descriptor", {{SYS_linkat, ENOENT, 4, AT_EMPTY_PATH}}},
    };
    const std::string source = Source("source", Pattern((600 << 10) + 5), 0750);
    for (const RefusalCase& c : kCases) {
        WriteFile(Path("old"), Pattern(100, 3), fs::perms(0600));
        std::filesystem::remove(m_dir / "new");
        const int status = RunRefusing(c.refusals, [&] {
            return CopyFileA(source.c_str(), Path("new").c_str(), FALSE) &&
                   CopyFileA(source.c_str(), Path("old").c_str(), FALSE) &&
                   !CopyFileA(source.c_str(), Path("old").c_str(), TRUE);
        });
        EXPECT_TRUE(Exited(status, 0)) << c.what << ": wait status " << status;
        ExpectCopyOf(source, Path("new"));
        ExpectCopyOf(source, Path("old"));
        EXPECT_EQ(Names(m_dir.string()), (std::vector<std::string>{"new", "old", "source"}))
            << c.what;
    }
}

// Failures after the temporary file exists, injected at each later step, with and without
// unnamed files.
TEST_F(CopyFileTest, AFailureAfterTheCopyBeganLeavesNoTemporaryFile) {
    const RefusalCase kCases[] = {
        {"data", {{SYS_copy_file_range, EIO}}},
        {"data, named", {{SYS_copy_file_range, EIO}, kNoTmpFile}},
        {"time", {{SYS_utimensat, EPERM}}},
        {"rename", {{SYS_rename, EIO}, {SYS_renameat, EIO}, {SYS_renameat2, EIO}}, false},
        {"rename, named",
         {{SYS_rename, EIO}, {SYS_renameat, EIO}, {SYS_renameat2, EIO}, kNoTmpFile}},
    };
    const std::string source = Source("source", Pattern(20000), 0644);
    WriteFile(Path("old"), "previous");
    for (const RefusalCase& c : kCases) {
        const int status = RunRefusing(c.refusals, [&] {
            return !CopyFileA(source.c_str(), Path("old").c_str(), FALSE) &&
                   CopyFileA(source.c_str(), Path("new").c_str(), FALSE) != c.bNewTargetFails;
        });
        EXPECT_TRUE(Exited(status, 0)) << c.what << ": wait status " << status;
        EXPECT_EQ(ReadFile(Path("old")), "previous") << c.what;
        std::vector<std::string> want = {"old", "source"};
        if (!c.bNewTargetFails)
            want.insert(want.begin(), "new");
        EXPECT_EQ(Names(m_dir.string()), want) << c.what;
        std::filesystem::remove(m_dir / "new");
    }
}

// Makes a file in the folder and gives it the name a copy of its own inode has; its name.
std::string CopyNamedAfter(const std::string& folder, const std::string& file) {
    char name[kTempNameSize];
    FormatTempName(name, StatOf(folder + "/" + file).st_ino);
    std::filesystem::rename(folder + "/" + file, folder + "/" + name);
    return name;
}

// A child process that makes a state with hold and keeps it until the object is gone.
class CHoldingChild {
public:
    explicit CHoldingChild(const std::function<bool()>& hold) {
        int ready[2];
        if (::pipe(ready) != 0 || ::pipe(m_release) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            char ch = hold() ? 'y' : 'n';
            (void)!::write(ready[1], &ch, 1);
            ::close(m_release[1]);
            (void)!::read(m_release[0], &ch, 1); // until the parent lets go
            ::_exit(0);
        }
        ::close(ready[1]);
        char ch = 'n';
        m_bHeld = ::read(ready[0], &ch, 1) == 1 && ch == 'y';
        ::close(ready[0]);
    }
    ~CHoldingChild() { Release(); }
    CHoldingChild(const CHoldingChild&) = delete;
    CHoldingChild& operator=(const CHoldingChild&) = delete;

    bool Held() const { return m_bHeld; }
    void Release() {
        if (m_pid <= 0)
            return;
        ::close(m_release[1]);
        ::waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }

private:
    int m_release[2] = {-1, -1};
    pid_t m_pid = -1;
    bool m_bHeld = false;
};

// Holds an exclusive lock on the file, as a live run holds one on its copy.
bool HoldLock(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    return fd >= 0 && ::flock(fd, LOCK_EX) == 0;
}

// Has the file open for writing and mapped shared, having written through the mapping, as a
// program rewriting it in place would.
bool HoldWritableMapping(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDWR);
    void* map = fd < 0 ? MAP_FAILED : ::mmap(nullptr, 4096, PROT_WRITE, MAP_SHARED, fd, 0);
    if (map == MAP_FAILED)
        return false;
    static_cast<char*>(map)[0] = 'x';
    return true;
}

// A killed run's copy is a regular file named after its own inode that no one holds. The
// next copy that makes a name in the folder, a named copy or a replacement, removes those
// and leaves every other entry alone: one that a live run holds, a file named after another
// file's inode, names a copy never has, a folder, a link.
TEST_F(CopyFileTest, CopiesThatMakeNamesRemoveOnlyAbandonedCopies) {
    struct Case {
        const char* what;
        std::vector<SystemCallRefusal> refusals;
        const char* target;
    };
    const Case kCases[] = {{"named copy", {kNoTmpFile}, "new"}, {"replacement", {}, "old"}};
    const std::string source = Source("source", Pattern(3000), 0644);
    for (const Case& c : kCases) {
        const std::string folder = Path(c.what);
        std::filesystem::create_directory(folder);
        WriteFile(folder + "/old", "previous");
        WriteFile(folder + "/victim", "other");
        std::vector<std::string> kept = {"victim", "old"};
        for (const char* file : {"a", "b"}) {
            WriteFile(folder + "/" + file, "half");
            CopyNamedAfter(folder, file);
        }
        WriteFile(folder + "/live", "held");
        const std::string live = CopyNamedAfter(folder, "live");
        const CHoldingChild holder([&] { return HoldLock(folder + "/" + live); });
        ASSERT_TRUE(holder.Held()) << c.what;
        kept.push_back(live);
        std::filesystem::create_directory(folder + "/sub");
        kept.push_back(CopyNamedAfter(folder, "sub"));
        const std::string inode = live.substr(10, live.size() - 14); // the live copy's number
        char victims[kTempNameSize];
        FormatTempName(victims, StatOf(folder + "/victim").st_ino);
        const std::string others[] = {
            victims, // named after another file
            ".QELPcopy-0" + inode + ".tmp",
            ".QELPcopy-+" + inode + ".tmp",
            ".QELPcopy-" + inode + ".tmp~",
            ".QELPcopy-" + inode + ".TMP",
            "QELPcopy-" + inode + ".tmp",
            ".copy-" + inode + ".tmp",
        };
        for (const std::string& name : others) {
            WriteFile(folder + "/" + name, "a user's");
            kept.push_back(name);
        }
        const std::string target = folder + "/" + c.target;
        const int status = RunRefusing(
            c.refusals, [&] { return CopyFileA(source.c_str(), target.c_str(), FALSE) == TRUE; });
        EXPECT_TRUE(Exited(status, 0)) << c.what << ": wait status " << status;
        ExpectCopyOf(source, target);
        if (c.target != std::string("old"))
            kept.push_back(c.target);
        std::sort(kept.begin(), kept.end());
        EXPECT_EQ(Names(folder), kept) << c.what;
        EXPECT_EQ(ReadFile(folder + "/victim"), "other") << c.what;
    }
}

// A run in another PID namespace sharing the folder, as in a container: its process numbers
// mean nothing here. It holds a copy with a name (no unnamed files where it runs) while this
// process replaces a file in the folder, which sweeps it; then it places its copy.
TEST_F(CopyFileTest, TheSweepLeavesALiveCopyOfARunInAnotherPidNamespace) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "a PID namespace of its own needs root";
    const std::string theirs = Source("theirs", Pattern(5000, 7), 0644);
    const std::string ours = Source("ours", Pattern(3000, 8), 0644);
    WriteFile(Path("old"), "previous");
    WriteFile(Path("mine"), "previous");
    int ready[2];
    int release[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(release), 0);
    const pid_t outer = ::fork();
    if (outer == 0) {
        ::close(ready[0]);
        ::close(release[1]);
        // The first child made after unshare is process 1 of the new namespace.
        if (::unshare(CLONE_NEWPID) != 0)
            ::_exit(3);
        const pid_t inner = ::fork();
        if (inner == 0) {
            if (!RefuseSystemCalls({kNoTmpFile}))
                ::_exit(4);
            SMadeCopy made = PrepareCopy(theirs.c_str(), Path("old").c_str(), FALSE);
            const char ch = made.pCopy ? 'y' : 'n';
            (void)!::write(ready[1], &ch, 1);
            char go = 0;
            (void)!::read(release[0], &go, 1);
            const CopyFailure failure = PlaceCopy(made.pCopy);
            made.pCopy.reset();
            ::_exit(failure == CopyFailure::None ? 0 : 5);
        }
        int status = 0;
        ::waitpid(inner, &status, 0);
        ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 6);
    }
    ::close(ready[1]);
    ::close(release[0]);
    char ch = 'n';
    const bool bReady = ::read(ready[0], &ch, 1) == 1 && ch == 'y';
    ::close(ready[0]);
    std::vector<std::string> during;
    if (bReady) {
        const int swept = RunInChild(
            [&] { return CopyFileA(ours.c_str(), Path("mine").c_str(), FALSE) == TRUE; });
        EXPECT_TRUE(Exited(swept, 0)) << "wait status " << swept;
        during = Names(m_dir.string());
    }
    ::close(release[1]);
    int status = 0;
    ::waitpid(outer, &status, 0);
    ASSERT_TRUE(bReady) << "the run in the other namespace made no copy; wait status " << status;
    // Its hidden copy and the lock file of its run beside the four files.
    EXPECT_EQ(during.size(), 6u) << "its copy was taken while it was held";
    EXPECT_TRUE(Exited(status, 0)) << "its copy could not be placed; wait status " << status;
    ExpectCopyOf(theirs, Path("old"));
    ExpectCopyOf(ours, Path("mine"));
    EXPECT_EQ(Names(m_dir.string()), (std::vector<std::string>{"mine", "old", "ours", "theirs"}));
}

// A write through a shared mapping changes neither size nor times. The file is refused while
// another process has it open for writing, and a writer that opens it during the copy breaks
// the copy's lease; the owner of the file may take one, as the test is.
TEST_F(CopyFileTest, ASourceOpenForWritingElsewhereFails) {
    const std::string source = Source("source", Pattern(8192), 0644);
    WriteFile(Path("old"), "previous");
    {
        CHoldingChild writer([&] { return HoldWritableMapping(source); });
        ASSERT_TRUE(writer.Held());
        EXPECT_FALSE(CopyFileA(source.c_str(), Path("old").c_str(), FALSE));
        EXPECT_FALSE(CopyFileA(source.c_str(), Path("new").c_str(), FALSE));
        EXPECT_EQ(ReadFile(Path("old")), "previous");
        EXPECT_EQ(Names(m_dir.string()), (std::vector<std::string>{"old", "source"}));
        writer.Release();
        EXPECT_TRUE(CopyFileA(source.c_str(), Path("old").c_str(), FALSE));
    }

    // The writer's open waits for the lease to end, which the source's closing does.
    auto opened = std::make_unique<CSourceFile>();
    ASSERT_TRUE(opened->Open(source.c_str()));
    EXPECT_TRUE(opened->Unchanged());
    const pid_t writer = ::fork();
    if (writer == 0) {
        ::close(opened->Get()); // the lease goes with the last descriptor
        ::_exit(::open(source.c_str(), O_WRONLY) >= 0 ? 0 : 1);
    }
    bool bBroken = false;
    for (int i = 0; i < 5000 && !bBroken; ++i) {
        bBroken = !opened->Unchanged();
        if (!bBroken)
            ::usleep(1000);
    }
    opened.reset();
    int status = 0;
    ::waitpid(writer, &status, 0);
    EXPECT_TRUE(bBroken) << "a writer's open did not show";
    EXPECT_TRUE(Exited(status, 0)) << "wait status " << status;
}

// Each of size, modification time and change time, one unit off on either side.
TEST_F(CopyFileTest, AChangeShowsInTheSizeOrEitherTimeByOneUnit) {
    struct stat before {};
    before.st_size = 4096;
    before.st_mtim = {1600000000, 500};
    before.st_ctim = {1600000001, 700};
    struct Case {
        const char* what;
        void (*change)(struct stat&);
    };
    const Case kCases[] = {
        {"grown by a byte", [](struct stat& st) { ++st.st_size; }},
        {"cut by a byte", [](struct stat& st) { --st.st_size; }},
        {"modified a second later", [](struct stat& st) { ++st.st_mtim.tv_sec; }},
        {"modified a second earlier", [](struct stat& st) { --st.st_mtim.tv_sec; }},
        {"modified a nanosecond later", [](struct stat& st) { ++st.st_mtim.tv_nsec; }},
        {"modified a nanosecond earlier", [](struct stat& st) { --st.st_mtim.tv_nsec; }},
        {"changed a second later", [](struct stat& st) { ++st.st_ctim.tv_sec; }},
        {"changed a nanosecond later", [](struct stat& st) { ++st.st_ctim.tv_nsec; }},
        {"changed a nanosecond earlier", [](struct stat& st) { --st.st_ctim.tv_nsec; }},
    };
    EXPECT_TRUE(CSourceFile::ShowsNoChange(before, before));
    for (const Case& c : kCases) {
        struct stat after = before;
        c.change(after);
        EXPECT_FALSE(CSourceFile::ShowsNoChange(before, after)) << c.what;
    }
}

unsigned long FreeBlocks(const std::string& path) {
    struct statvfs fs {};
    EXPECT_EQ(::statvfs(path.c_str(), &fs), 0);
    return fs.f_bfree;
}

// The source lives on another file system, so this also copies across file systems.
TEST_F(CopyFileTest, AFullFileSystemLeavesTheOldTargetAndNoTemporaryFile) {
    const std::string mnt = Path("mnt");
    std::filesystem::create_directory(mnt);
    const TmpfsMount mount(mnt, 1 << 20);
    if (!mount.Mounted())
        GTEST_SKIP() << mount.Why();
    const std::string large = Source("large", Pattern(2 << 20), 0644);
    const std::string small = Source("small", Pattern(3000), 0640);
    const std::string old = Pattern(64 << 10, 4);
    WriteFile(mnt + "/old", old);
    const unsigned long freeBefore = FreeBlocks(mnt);

    EXPECT_FALSE(CopyFileA(large.c_str(), (mnt + "/old").c_str(), FALSE));
    EXPECT_FALSE(CopyFileA(large.c_str(), (mnt + "/new").c_str(), FALSE));
    EXPECT_TRUE(ReadFile(mnt + "/old") == old) << "the old target changed";
    EXPECT_EQ(Names(mnt), std::vector<std::string>{"old"});
    EXPECT_EQ(FreeBlocks(mnt), freeBefore) << "a failed copy still holds space";

    ASSERT_TRUE(CopyFileA(small.c_str(), (mnt + "/old").c_str(), FALSE));
    ExpectCopyOf(small, mnt + "/old");
}

// The tool's path in PATH or in the folders of the system's administration tools; empty
// when it is not installed.
std::string FindTool(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string folders = std::string(path != nullptr ? path : "") + ":/usr/sbin:/sbin";
    for (std::size_t start = 0; start <= folders.size();) {
        const std::size_t end = std::min(folders.find(':', start), folders.size());
        const std::filesystem::path candidate =
            std::filesystem::path(folders.substr(start, end - start)) / name;
        if (end > start && ::access(candidate.c_str(), X_OK) == 0)
            return candidate.string();
        start = end + 1;
    }
    return {};
}

// Runs the tool with its output in log; its exit status, or -1 when it did not exit.
int RunTool(const std::vector<std::string>& args, const std::string& log) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        ::dup2(fd, 1);
        ::dup2(fd, 2);
        std::vector<char*> argv;
        for (const std::string& arg : args)
            argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// The image of the given type mounted on the folder through a loop device, unmounted (and the
// device freed) when it goes.
class CLoopMount {
public:
    CLoopMount(const std::string& type, const std::string& image, const std::string& folder,
               const std::string& log)
        : m_folder(folder),
          m_bMounted(RunTool({FindTool("mount"), "-t", type, "-o", "loop,noatime", image, folder},
                             log) == 0) {}
    ~CLoopMount() {
        if (m_bMounted)
            ::umount2(m_folder.c_str(), 0);
    }
    CLoopMount(const CLoopMount&) = delete;
    CLoopMount& operator=(const CLoopMount&) = delete;

    bool Mounted() const { return m_bMounted; }

private:
    std::string m_folder;
    bool m_bMounted;
};

// Waits for the writes already started on the file to end, and starts none. A target not made
// yet has none.
bool WaitForWritesUnderWay(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0)
        return errno == ENOENT;
    const bool bWaited = ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WAIT_BEFORE) == 0;
    ::close(fd);
    return bWaited;
}

// Commits the journal's running transaction and every one before it: a new name in the
// folder puts it in the transaction, and an fsync of the folder waits for that commit. File
// data that no one has started to write stays unwritten.
bool CommitTheJournal(const std::string& folder) {
    // Each cut, made by the test or by a run it started, has its own.
    static int s_nMarkers = 0;
    const std::string marker =
        folder + "/committed-" + std::to_string(::getpid()) + "-" + std::to_string(s_nMarkers++);
    const int file = ::open(marker.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (file < 0)
        return false;
    ::close(file);
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    const bool bCommitted = ::fsync(dir) == 0;
    ::close(dir);
    return bCommitted;
}

// Commits the running transaction of the copy-on-write file system, as its periodic commit
// would: unless it is mounted to flush file data on commit, data that no one has started to
// write stays unwritten (an fsync of the folder would log the new files themselves).
bool CommitTheTransaction(const std::string& folder) {
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    std::uint64_t transaction = 0;
    const bool bCommitted = ::ioctl(dir, BTRFS_IOC_START_SYNC, &transaction) == 0 &&
                            ::ioctl(dir, BTRFS_IOC_WAIT_SYNC, &transaction) == 0;
    ::close(dir);
    return bCommitted;
}

// Copies the image as its blocks stand now, leaving out the holes, which the sparse image
// mostly is.
bool CopyImage(const std::string& from, const std::string& to) {
    const int in = ::open(from.c_str(), O_RDONLY);
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    struct stat st {};
    bool bCopied = in >= 0 && out >= 0 && ::fstat(in, &st) == 0;
    for (off_t data = 0; bCopied && (data = ::lseek(in, data, SEEK_DATA)) >= 0;) {
        const off_t hole = ::lseek(in, data, SEEK_HOLE);
        bCopied = hole > data;
        for (off_t outOffset = data; bCopied && data < hole;) {
            bCopied = ::copy_file_range(in, &data, out, &outOffset,
                                        static_cast<std::size_t>(hole - data), 0) > 0;
        }
    }
    bCopied = bCopied && errno == ENXIO && ::ftruncate(out, st.st_size) == 0;
    ::close(in);
    ::close(out);
    return bCopied;
}

// A file system the power-cut test runs on: how its image is made, how its names are
// committed without the file data, and how a cut image is checked.
struct PowerCutCase {
    const char* type;
    const char* package;
    std::uintmax_t nImageSize; // at least the smallest that its maker accepts
    std::vector<std::string> make;
    std::vector<std::string> check; // read-only; the image follows
    bool (*commit)(const std::string& folder);
};

const PowerCutCase kPowerCutCases[] = {
    {"ext4",
     "e2fsprogs",
     64 << 20,
     {"mkfs.ext4", "-q", "-F", "-E", "nodiscard"},
     {"e2fsck", "-fn"},
     CommitTheJournal},
    {"xfs",
     "xfsprogs",
     300 << 20,
     {"mkfs.xfs", "-q", "-f", "-K"},
     {"xfs_repair", "-n", "-f"},
     CommitTheJournal},
    {"btrfs",
     "btrfs-progs",
     128 << 20,
     {"mkfs.btrfs", "-q", "-f", "-K"},
     {"btrfs", "check", "--readonly"},
     CommitTheTransaction},
};

// Why this machine cannot mount an image of the type through a loop device, once a mount
// failed; empty where it could, and the failure is the image's.
std::string WhyNoLoopMount(const std::string& type) {
    if (!fs::exists("/dev/loop-control"))
        return "the machine has no loop devices";
    std::ifstream known("/proc/filesystems");
    for (std::string line; std::getline(known, line);) {
        if (line.substr(line.find_last_of('\t') + 1) == type)
            return {};
    }
    return "the kernel has no " + type + " file system";
}

// Whether the process may mount file systems (root in a container may not).
bool MayMount() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("CapEff:", 0) == 0)
            return (std::stoull(line.substr(7), nullptr, 16) >> CAP_SYS_ADMIN & 1) != 0;
    }
    return false;
}

void PrintTo(const PowerCutCase& disk, std::ostream* out) {
    *out << disk.type;
}

class PowerCutTest : public CopyFileTest, public testing::WithParamInterface<PowerCutCase> {};

// A power cut during and after runs that replaced older copies, or made new ones, on an image
// mounted through a loop device: the image is copied once the file system has committed the
// names made so far and the writes already under way have ended, but before any other data
// is written back, and the copy is then mounted as the next boot would find the disk. The
// cuts come half way through each run and after the last. Every target must be the old file
// or the new one, whole, or absent where there was none.
TEST_P(PowerCutTest, TargetsAreTheOldOrTheNewFileWhole) {
    const PowerCutCase& disk = GetParam();
    if (!MayMount())
        GTEST_SKIP() << "mounting a file system image needs root, with the right to mount";
    std::vector<std::string> make = disk.make;
    std::vector<std::string> check = disk.check;
    make[0] = FindTool(make[0]);
    check[0] = FindTool(check[0]);
    if (make[0].empty() || check[0].empty() || FindTool("mount").empty())
        GTEST_SKIP() << "needs " << disk.make[0] << " and " << disk.check[0] << " (" << disk.package
                     << ") and mount";
    const std::string log = Path("tools.log");
    const std::string image = Path("disk.img");
    std::ofstream(image).close();
    fs::resize_file(image, disk.nImageSize);
    make.push_back(image);
    ASSERT_EQ(RunTool(make, log), 0) << ReadFile(log);
    const std::string mnt = Path("mnt");
    fs::create_directory(mnt);
    auto mounted = std::make_unique<CLoopMount>(disk.type, image, mnt, log);
    if (!mounted->Mounted()) {
        const std::string why = WhyNoLoopMount(disk.type);
        if (!why.empty())
            GTEST_SKIP() << why << ": " << ReadFile(log);
        FAIL() << "the new " << disk.type << " image does not mount: " << ReadFile(log);
    }

    // Sizes around the old one, so that shorter and longer files are replaced.
    constexpr int kFiles = 24;
    const auto OldContent = [](int i) { return Pattern(20000, static_cast<unsigned>(i + 1)); };
    const auto NewContent = [](int i) {
        return Pattern(static_cast<std::size_t>(12000 + 700 * i), static_cast<unsigned>(i + 100));
    };
    struct Way {
        const char* folder;
        std::vector<SystemCallRefusal> refusals;
        bool bOlder = true; // older copies there before the run
    };
    // Where the file system has unnamed files, and where it has none.
    const Way kWays[] = {{"usual", {}},
                         {"named", {kNoTmpFile}},
                         {"new", {}, false},
                         {"new-named", {kNoTmpFile}, false}};
    const auto Target = [](const Way& way, int i) {
        return std::string(way.folder) + "/f" + std::to_string(i);
    };
    fs::create_directory(m_dir / "src");
    for (int i = 0; i < kFiles; ++i)
        WriteFile(Path("src/f" + std::to_string(i)), NewContent(i));
    for (const Way& way : kWays) {
        fs::create_directory(mnt + "/" + way.folder);
        for (int i = 0; way.bOlder && i < kFiles; ++i)
            WriteFile(mnt + "/" + Target(way, i), OldContent(i));
    }
    {
        const int fd = ::open(mnt.c_str(), O_RDONLY | O_DIRECTORY);
        ASSERT_EQ(::syncfs(fd), 0); // the old files are on the disk before the run
        ::close(fd);
    }

    // The power cut: what the disk holds at this moment is what the next boot finds.
    std::vector<std::string> cuts;
    const auto Cut = [&] {
        for (const Way& way : kWays) {
            for (int i = 0; i < kFiles; ++i) {
                if (!WaitForWritesUnderWay(mnt + "/" + Target(way, i)))
                    return false;
            }
        }
        return disk.commit(mnt) && CopyImage(image, cuts.back());
    };
    for (const Way& way : kWays) {
        cuts.push_back(Path("cut-" + std::string(way.folder) + ".img"));
        const int status = RunRefusing(way.refusals, [&] {
            bool bAll = true;
            for (int i = 0; i < kFiles; ++i) {
                if (i == kFiles / 2 && !Cut())
                    return false;
                bAll = CopyFileA(Path("src/f" + std::to_string(i)).c_str(),
                                 (mnt + "/" + Target(way, i)).c_str(), FALSE) &&
                       bAll;
            }
            return bAll;
        });
        ASSERT_TRUE(Exited(status, 0)) << way.folder << ": wait status " << status;
    }
    cuts.push_back(Path("cut-after.img"));
    ASSERT_TRUE(Cut()) << std::strerror(errno);
    mounted.reset(); // its copies have the same identity, which a mount refuses twice

    check.push_back("");
    for (const std::string& cut : cuts) {
        {
            const CLoopMount boot(disk.type, cut, mnt, log);
            ASSERT_TRUE(boot.Mounted()) << cut << ": " << ReadFile(log);
            for (const Way& way : kWays) {
                std::string broken;
                for (int i = 0; i < kFiles; ++i) {
                    const std::string target = mnt + "/" + Target(way, i);
                    const bool bThere = fs::exists(target);
                    const std::string content = bThere ? ReadFile(target) : std::string();
                    if (content != OldContent(i) && content != NewContent(i) &&
                        (bThere || way.bOlder))
                        broken += " f" + std::to_string(i) + " (" + std::to_string(content.size()) +
                                  " bytes)";
                }
                EXPECT_TRUE(broken.empty()) << fs::path(cut).filename() << ", " << way.folder
                                            << ": not the old file or the new one:" << broken;
            }
        }
        check.back() = cut;
        EXPECT_EQ(RunTool(check, log), 0) << cut << " has errors: " << ReadFile(log);
    }
}

INSTANTIATE_TEST_SUITE_P(FileSystems, PowerCutTest, testing::ValuesIn(kPowerCutCases),
                         [](const testing::TestParamInfo<PowerCutCase>& param) {
                             return std::string(param.param.type);
                         });

} // namespace
