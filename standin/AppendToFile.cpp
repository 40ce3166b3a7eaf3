#include "standin/AppendToFile.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace standin {

// O_APPEND and one write for the whole text keep the lines of two processes that log at
// once from running into each other.
bool AppendToFile(const std::filesystem::path& path, std::string_view text) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    bool bWritten = true;
    while (!text.empty()) {
        const ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            bWritten = false;
            break;
        }
        text.remove_prefix(static_cast<std::size_t>(n));
    }
    return ::close(fd) == 0 && bWritten;
}

} // namespace standin
