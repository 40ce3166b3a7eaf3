// Preloaded into the program by the copy-ahead tests, on whichever thread opens a source:
// - QELP_OPENED=PATH: each file opened in the folder QELP_SOURCE_FOLDER names is written
//   there, its name and a line end, as the open is made;
// - QELP_HOLD_SOURCE=NAME: the open of that file of the folder waits until the file
//   QELP_HOLD_RELEASE names exists (a minute at most), after it has told the test through
//   the FIFO QELP_HOLD_FIFO names, so that one copy is slow for as long as the test likes.
#include <algorithm>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <string_view>
#include <unistd.h>

namespace {

using Open = int (*)(const char*, int, ...);

Open NextOpen(const char* name) {
    return reinterpret_cast<Open>(::dlsym(RTLD_NEXT, name));
}

int RawOpen(const char* path, int flags) {
    static const Open next = NextOpen("open");
    return next(path, flags | O_CLOEXEC, 0600);
}

// The name of path when it is a file in the source folder; empty otherwise.
std::string_view SourceName(const char* path) {
    const char* folder = std::getenv("QELP_SOURCE_FOLDER");
    if (folder == nullptr || path == nullptr)
        return {};
    const std::size_t n = std::strlen(folder);
    if (std::strncmp(path, folder, n) != 0 || path[n] != '/')
        return {};
    return path + n + 1;
}

void Tell(const char* variable, std::string_view text) {
    const char* path = std::getenv(variable);
    if (path == nullptr)
        return;
    const int fd = RawOpen(path, O_WRONLY | O_APPEND | O_CREAT);
    if (fd < 0)
        return;
    (void)!::write(fd, text.data(), text.size());
    ::close(fd);
}

// Once released, a later open of the file (a copy made again) is not held.
void Hold() {
    const char* release = std::getenv("QELP_HOLD_RELEASE");
    if (release != nullptr && ::access(release, F_OK) == 0)
        return;
    Tell("QELP_HOLD_FIFO", "h");
    for (int i = 0; release != nullptr && i < 60000 && ::access(release, F_OK) != 0; ++i)
        ::usleep(1000);
}

void Opening(const char* path) {
    const std::string_view name = SourceName(path);
    if (name.empty())
        return;
    char line[4096];
    const std::size_t n = std::min(name.size(), sizeof line - 1);
    std::memcpy(line, name.data(), n);
    line[n] = '\n';
    Tell("QELP_OPENED", std::string_view(line, n + 1));
    const char* held = std::getenv("QELP_HOLD_SOURCE");
    if (held != nullptr && name == held)
        Hold();
}

mode_t ModeOf(int flags, va_list args) {
    return (flags & (O_CREAT | O_TMPFILE)) != 0 ? static_cast<mode_t>(va_arg(args, int)) : 0;
}

} // namespace

// The program opens its sources with one or the other.
extern "C" int open(const char* path, int flags, ...) {
    static const Open next = NextOpen("open");
    va_list args;
    va_start(args, flags);
    const mode_t mode = ModeOf(flags, args);
    va_end(args);
    Opening(path);
    return next(path, flags, mode);
}

extern "C" int openat(int dirfd, const char* path, int flags, ...) {
    using OpenAt = int (*)(int, const char*, int, ...);
    static const auto next = reinterpret_cast<OpenAt>(::dlsym(RTLD_NEXT, "openat"));
    va_list args;
    va_start(args, flags);
    const mode_t mode = ModeOf(flags, args);
    va_end(args);
    Opening(path);
    return next(dirfd, path, flags, mode);
}
