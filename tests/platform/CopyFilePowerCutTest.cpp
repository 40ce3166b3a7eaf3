// A power cut after a run that replaced older copies, on an ext4 image mounted through a loop
// device: the image is copied once the journal has committed the run's renames and the writes
// already under way have ended, but before any other data is written back, and the copy is
// then read as the next boot would read the disk. Every target must be the old file or the
// new one, whole.
#include "platform/WinBase.h"

#include "tests/platform/TempDirTest.h"
#include "tests/support/ChildProcess.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Bytes that differ from offset to offset and from file to file.
std::string Pattern(std::size_t size, unsigned seed) {
    std::string data(size, '\0');
    unsigned value = seed;
    for (char& ch : data) {
        value = value * 1103515245u + 12345u;
        ch = static_cast<char>(value >> 24);
    }
    return data;
}

// The tool's path in PATH or in the folders of the system's administration tools; empty
// when it is not installed.
std::string FindTool(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string folders = std::string(path != nullptr ? path : "") + ":/usr/sbin:/sbin";
    for (std::size_t start = 0; start <= folders.size();) {
        const std::size_t end = std::min(folders.find(':', start), folders.size());
        const fs::path candidate = fs::path(folders.substr(start, end - start)) / name;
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

// The image mounted on the folder through a loop device, unmounted (and the device freed)
// when the test is done.
class CLoopMount {
public:
    CLoopMount(const std::string& mount, const std::string& image, const std::string& folder,
               const std::string& log)
        : m_folder(folder),
          m_bMounted(RunTool({mount, "-t", "ext4", "-o", "loop,noatime", image, folder}, log) ==
                     0) {}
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

// Waits for the writes already started on the file to end, and starts none.
void WaitForWritesUnderWay(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    EXPECT_EQ(::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WAIT_BEFORE), 0) << path;
    ::close(fd);
}

// Commits the journal's running transaction and every one before it: a new name in the
// folder puts it in the transaction, and an fsync of the folder waits for that commit. File
// data that no one has started to write stays unwritten.
void CommitTheJournal(const std::string& folder) {
    const std::string marker = folder + "/committed";
    const int file = ::open(marker.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    ASSERT_GE(file, 0) << marker << ": " << std::strerror(errno);
    ::close(file);
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    EXPECT_EQ(::fsync(dir), 0) << folder;
    ::close(dir);
}

class CopyFilePowerCut : public TempDirTest {};

TEST_F(CopyFilePowerCut, ReplacedTargetsAreTheOldOrTheNewFileWhole) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting a file system image needs root";
    const std::string mkfs = FindTool("mkfs.ext4");
    const std::string fsck = FindTool("e2fsck");
    const std::string debugfs = FindTool("debugfs");
    const std::string mount = FindTool("mount");
    if (mkfs.empty() || fsck.empty() || debugfs.empty() || mount.empty())
        GTEST_SKIP() << "needs mkfs.ext4, e2fsck and debugfs (e2fsprogs) and mount";
    const std::string log = Path("tools.log");
    const std::string image = Path("disk.img");
    std::ofstream(image).close();
    fs::resize_file(image, 64 << 20);
    ASSERT_EQ(RunTool({mkfs, "-q", "-F", "-E", "nodiscard", image}, log), 0) << Read(log);
    const std::string mnt = Path("mnt");
    fs::create_directory(mnt);
    const CLoopMount mounted(mount, image, mnt, log);
    if (!mounted.Mounted())
        GTEST_SKIP() << "cannot mount the image through a loop device: " << Read(log);

    // Sizes around the old ones, so that longer, shorter and equal files are replaced.
    constexpr int kFiles = 24;
    const auto OldContent = [](int i) { return Pattern(20000, static_cast<unsigned>(i + 1)); };
    const auto NewContent = [](int i) {
        return Pattern(static_cast<std::size_t>(12000 + 700 * i), static_cast<unsigned>(i + 100));
    };
    struct Way {
        const char* folder;
        std::vector<SystemCallRefusal> refusals;
    };
    const unsigned kTmpFileOnly = O_TMPFILE & ~O_DIRECTORY;
    const Way kWays[] = {{"unnamed", {}}, {"named", {{SYS_openat, EOPNOTSUPP, 2, kTmpFileOnly}}}};
    fs::create_directory(m_dir / "src");
    for (int i = 0; i < kFiles; ++i)
        Write(Path("src/f" + std::to_string(i)), NewContent(i));
    for (const Way& way : kWays) {
        fs::create_directory(mnt + "/" + way.folder);
        for (int i = 0; i < kFiles; ++i)
            Write(mnt + "/" + way.folder + "/f" + std::to_string(i), OldContent(i));
    }
    {
        const int fd = ::open(mnt.c_str(), O_RDONLY | O_DIRECTORY);
        ASSERT_EQ(::syncfs(fd), 0); // the old files are on the disk before the run
        ::close(fd);
    }

    for (const Way& way : kWays) {
        const int status = RunInChild([&] {
            if (!way.refusals.empty() && !RefuseSystemCalls(way.refusals))
                return false;
            bool bAll = true;
            for (int i = 0; i < kFiles; ++i) {
                const std::string name = "/f" + std::to_string(i);
                bAll = CopyFileA(Path("src" + name).c_str(),
                                 (mnt + "/" + way.folder + name).c_str(), FALSE) &&
                       bAll;
            }
            return bAll;
        });
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << way.folder << ": wait status " << status;
    }
    for (const Way& way : kWays) {
        for (int i = 0; i < kFiles; ++i)
            WaitForWritesUnderWay(mnt + "/" + way.folder + "/f" + std::to_string(i));
    }
    CommitTheJournal(mnt);

    // The power cut: what the disk holds now is what the next boot finds.
    const std::string cut = Path("cut.img");
    fs::copy_file(image, cut);
    const int fsckStatus = RunTool({fsck, "-fy", cut}, log);
    ASSERT_TRUE(fsckStatus >= 0 && fsckStatus < 4) << "e2fsck left errors: " << Read(log);
    const std::string commands = Path("dump.cmd");
    fs::create_directory(m_dir / "out");
    {
        std::ofstream out(commands);
        for (const Way& way : kWays) {
            for (int i = 0; i < kFiles; ++i)
                out << "dump /" << way.folder << "/f" << i << " " << Path("out/") << way.folder
                    << "-f" << i << "\n";
        }
    }
    ASSERT_EQ(RunTool({debugfs, "-f", commands, cut}, log), 0) << Read(log);
    for (const Way& way : kWays) {
        int nWhole = 0;
        std::string broken;
        for (int i = 0; i < kFiles; ++i) {
            const std::string dumped =
                Path("out/" + std::string(way.folder) + "-f" + std::to_string(i));
            const std::string content = fs::exists(dumped) ? Read(dumped) : std::string();
            if (content == OldContent(i) || content == NewContent(i))
                ++nWhole;
            else
                broken +=
                    " f" + std::to_string(i) + " (" + std::to_string(content.size()) + " bytes)";
        }
        EXPECT_EQ(nWhole, kFiles) << way.folder << ": not the old file or the new one:" << broken;
    }
}

} // namespace
