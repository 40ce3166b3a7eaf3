#include "standin/InstallFile.h"

#include "standin/Answer.h"
#include "standin/BaseName.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace standin {

namespace {

class UniqueFd {
public:
    explicit UniqueFd(int fd) : m_fd(fd) {}
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    ~UniqueFd() {
        if (m_fd >= 0)
            ::close(m_fd);
    }

    int Get() const { return m_fd; }
    // Closes now, so that a failing close (a full disk reported late) can be seen.
    bool Close() {
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0;
    }

private:
    int m_fd;
};

// The temporary copy is removed unless it was renamed into place.
class TemporaryFile {
public:
    explicit TemporaryFile(std::string path) : m_path(std::move(path)) {}
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile() {
        if (!m_bKept)
            ::unlink(m_path.c_str());
    }

    bool RenameTo(const std::filesystem::path& target) {
        m_bKept = ::rename(m_path.c_str(), target.c_str()) == 0;
        return m_bKept;
    }

private:
    std::string m_path;
    bool m_bKept = false;
};

int OpenSource(const char* pszFilePath) {
    int fd;
    // O_NONBLOCK keeps a FIFO without a writer from holding the call up; fstat turns it away.
    do {
        fd = ::open(pszFilePath, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

bool IsFileName(std::string_view name) {
    return !name.empty() && name != "." && name != "..";
}

// kAnswerOk, or which side failed.
int CopyContents(int from, int to) {
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(from, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return kAnswerCannotCopy;
        if (n == 0)
            return kAnswerOk;
        for (ssize_t done = 0; done < n;) {
            const ssize_t written = ::write(to, buffer + done, static_cast<std::size_t>(n - done));
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                return kAnswerCannotWrite;
            done += written;
        }
    }
}

} // namespace

// The copy is written under a temporary name in the folder itself and renamed over the
// target, so a reader of the folder sees the old file or the whole new one, never a part.
int InstallFile(const std::filesystem::path& folder, const char* pszFilePath) {
    const std::string_view name = BaseName(pszFilePath);
    if (!IsFileName(name))
        return kAnswerCannotCopy;
    UniqueFd source(OpenSource(pszFilePath));
    struct stat st {};
    if (source.Get() < 0 || ::fstat(source.Get(), &st) != 0 || !S_ISREG(st.st_mode))
        return kAnswerCannotCopy;
    std::string temporaryPath = (folder / ".install-XXXXXX").string();
    UniqueFd target(::mkostemp(temporaryPath.data(), O_CLOEXEC));
    if (target.Get() < 0)
        return kAnswerCannotWrite;
    TemporaryFile temporary(temporaryPath);
    if (const int copied = CopyContents(source.Get(), target.Get()); copied != kAnswerOk)
        return copied;
    // mkostemp makes the file private; the installed copy keeps the source's permissions.
    if (::fchmod(target.Get(), st.st_mode & 0777) != 0 || !target.Close())
        return kAnswerCannotWrite;
    return temporary.RenameTo(folder / name) ? kAnswerOk : kAnswerCannotWrite;
}

} // namespace standin
