// Preloaded into the program by the copy's fault tests, to make a fault happen at one known
// point of a copy instead of racing it:
// - QELP_KILL_AT_RENAME=N: the Nth rename from one of the copy's hidden names kills the
//   process before the rename is made, as SIGKILL in the middle of a replacement would;
// - QELP_CHANGE=PATH with QELP_CHANGE_HOW=shrink, grow or rewrite: the first time the kernel
//   is asked to copy from that file, half of what was asked is copied, then the file is cut
//   to a quarter of its size, added to, or written over in place at the same size, as a
//   writer would while the copy reads it; with QELP_CHANGE_HOW=writer, another process opens
//   the file for writing and writes over its start, and the copy goes on once that process
//   has ended, or after ten seconds, when it is killed: "let go" or "held" is then written to
//   the file QELP_WRITER_REPORT names.
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

template <typename Function> Function* Next(const char* name) {
    return reinterpret_cast<Function*>(::dlsym(RTLD_NEXT, name));
}

bool IsCopyName(const char* path) {
    const char* slash = std::strrchr(path, '/');
    return std::string_view(slash != nullptr ? slash + 1 : path).starts_with(".QELPcopy-");
}

// Whether fd is open on the file at path.
bool IsFile(int fd, const char* path) {
    struct stat open {};
    struct stat named {};
    return ::fstat(fd, &open) == 0 && ::stat(path, &named) == 0 && open.st_dev == named.st_dev &&
           open.st_ino == named.st_ino;
}

void Change(const char* path, std::string_view how) {
    const int fd = ::open(path, O_WRONLY);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0)
        std::abort();
    bool bDone = false;
    if (how == "shrink")
        bDone = ::ftruncate(fd, st.st_size / 4) == 0;
    else if (how == "grow")
        bDone = ::pwrite(fd, "more", 4, st.st_size) == 4;
    else if (how == "rewrite")
        bDone = ::pwrite(fd, "new", 3, 0) == 3;
    if (!bDone)
        std::abort();
    ::close(fd);
}

// Another process's open for writing, which waits while the copy holds a lease on the file.
void WriteFromAnotherProcess(const char* path) {
    const pid_t writer = ::fork();
    if (writer == 0) {
        const int fd = ::open(path, O_WRONLY);
        ::_exit(fd >= 0 && ::pwrite(fd, "new", 3, 0) == 3 ? 0 : 1);
    }
    bool bEnded = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (writer > 0 && !bEnded && std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        bEnded = ::waitpid(writer, &status, WNOHANG) == writer && WIFEXITED(status) &&
                 WEXITSTATUS(status) == 0;
        if (!bEnded)
            ::usleep(1000);
    }
    if (!bEnded && writer > 0) {
        ::kill(writer, SIGKILL);
        ::waitpid(writer, nullptr, 0);
    }
    if (const char* report = std::getenv("QELP_WRITER_REPORT"); report != nullptr) {
        const int fd = ::open(report, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        (void)!::write(fd, bEnded ? "let go" : "held", bEnded ? 6 : 4);
        ::close(fd);
    }
}

} // namespace

extern "C" int rename(const char* from, const char* to) {
    static const auto next = Next<int(const char*, const char*)>("rename");
    static int s_nRenames = 0;
    const char* at = std::getenv("QELP_KILL_AT_RENAME");
    if (at != nullptr && IsCopyName(from) && ++s_nRenames == std::atoi(at))
        ::kill(::getpid(), SIGKILL);
    return next(from, to);
}

extern "C" ssize_t copy_file_range(int in, off64_t* inOffset, int out, off64_t* outOffset,
                                   size_t length, unsigned flags) {
    static const auto next =
        Next<ssize_t(int, off64_t*, int, off64_t*, size_t, unsigned)>("copy_file_range");
    // The workers copy side by side: the one change is claimed by the first to reach it.
    static std::atomic<bool> s_bChanged{false};
    const char* path = std::getenv("QELP_CHANGE");
    const char* how = std::getenv("QELP_CHANGE_HOW");
    if (s_bChanged.load() || path == nullptr || how == nullptr || length < 2 || !IsFile(in, path) ||
        s_bChanged.exchange(true))
        return next(in, inOffset, out, outOffset, length, flags);
    const ssize_t n = next(in, inOffset, out, outOffset, length / 2, flags);
    if (std::string_view(how) == "writer") {
        WriteFromAnotherProcess(path);
        return n;
    }
    // A writer's open breaks a read lease the copy holds; in the copy's own process it would
    // wait for the lease to end, so the lease is given up first, as a broken one would be.
    ::fcntl(in, F_SETLEASE, F_UNLCK);
    Change(path, how);
    return n;
}
