// Preloaded into the program by the interrupted-copy tests: the first call that writes data
// into a file of the folder QELP_HOLD_FOLDER names writes at most one chunk, then tells the
// test through the FIFO QELP_HOLD_FIFO names and holds the program there until it is
// killed, so that the copy is caught half-way every time.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <string>
#include <sys/sendfile.h>
#include <unistd.h>

namespace {

constexpr std::size_t kChunk = 1 << 20;

bool s_bHeld = false;

// Whether fd is open on a file in the held folder, while the hold is still to come.
bool IsHeldTarget(int fd) {
    const char* folder = std::getenv("QELP_HOLD_FOLDER");
    if (s_bHeld || folder == nullptr)
        return false;
    char target[4096] = {};
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    if (::readlink(link.c_str(), target, sizeof target - 1) <= 0)
        return false;
    const std::size_t n = std::strlen(folder);
    return std::strncmp(target, folder, n) == 0 && target[n] == '/';
}

// After the chunk: tells the test, then waits for the end.
ssize_t HoldAfter(ssize_t written) {
    if (written <= 0)
        return written;
    s_bHeld = true;
    if (const char* fifo = std::getenv("QELP_HOLD_FIFO"); fifo != nullptr) {
        const int fd = ::open(fifo, O_WRONLY | O_CLOEXEC);
        if (fd >= 0) {
            (void)!::write(fd, "h", 1);
            ::close(fd);
        }
    }
    for (;;)
        ::pause();
}

template <typename Call> Call Next(const char* name) {
    return reinterpret_cast<Call>(::dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" ssize_t copy_file_range(int in, off64_t* pInOffset, int out, off64_t* pOutOffset,
                                   std::size_t length, unsigned flags) {
    using Call = ssize_t (*)(int, off64_t*, int, off64_t*, std::size_t, unsigned);
    static const auto next = Next<Call>("copy_file_range");
    if (!IsHeldTarget(out))
        return next(in, pInOffset, out, pOutOffset, length, flags);
    return HoldAfter(next(in, pInOffset, out, pOutOffset, std::min(length, kChunk), flags));
}

extern "C" ssize_t sendfile(int out, int in, off_t* pOffset, std::size_t count) {
    using Call = ssize_t (*)(int, int, off_t*, std::size_t);
    static const auto next = Next<Call>("sendfile");
    if (!IsHeldTarget(out))
        return next(out, in, pOffset, count);
    return HoldAfter(next(out, in, pOffset, std::min(count, kChunk)));
}

extern "C" ssize_t write(int fd, const void* pData, std::size_t count) {
    using Call = ssize_t (*)(int, const void*, std::size_t);
    static const auto next = Next<Call>("write");
    if (!IsHeldTarget(fd))
        return next(fd, pData, count);
    return HoldAfter(next(fd, pData, std::min(count, kChunk)));
}
