// Preloaded into the program by the look-up tests: every look-up of a name in the folder
// QELP_SLOW_FOLDER names (fstatat relative to a descriptor of that folder) takes 13 ms
// longer, as on a network share, and their number is written to the file QELP_LOOKUPS names
// when the program ends.
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::atomic<int> s_nLookUps{0};

bool IsSlowFolder(int dirfd) {
    const char* folder = std::getenv("QELP_SLOW_FOLDER");
    if (folder == nullptr || dirfd < 0)
        return false;
    char path[4096] = {};
    const std::string link = "/proc/self/fd/" + std::to_string(dirfd);
    const ssize_t n = ::readlink(link.c_str(), path, sizeof path - 1);
    return n > 0 && std::strcmp(path, folder) == 0;
}

struct SAtExit {
    ~SAtExit() {
        const char* report = std::getenv("QELP_LOOKUPS");
        if (report == nullptr)
            return;
        const int fd = ::open(report, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        const std::string count = std::to_string(s_nLookUps.load());
        (void)!::write(fd, count.data(), count.size());
        ::close(fd);
    }
} s_atExit;

} // namespace

extern "C" int fstatat(int dirfd, const char* path, struct stat* st, int flags) {
    static const auto next = reinterpret_cast<int (*)(int, const char*, struct stat*, int)>(
        ::dlsym(RTLD_NEXT, "fstatat"));
    if (*path != '/' && IsSlowFolder(dirfd)) {
        ++s_nLookUps;
        ::usleep(13000);
    }
    return next(dirfd, path, st, flags);
}
