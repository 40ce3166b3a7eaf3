#include "platform/File.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int AccessFlags(UINT nOpenFlags) {
    switch (nOpenFlags & 0x3) {
    case CFile::modeWrite:
        return O_WRONLY;
    case CFile::modeReadWrite:
        return O_RDWR;
    default:
        return O_RDONLY;
    }
}

int OpenRetrying(const char* pszName, int flags) {
    int fd;
    do {
        fd = ::open(pszName, flags, 0666);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// Another process may plant a link again between its removal and the creation; it is
// removed again, this many times.
constexpr int kLinkRemovals = 8;

// A file created at a name never writes through a symbolic link there: the link would send
// the bytes into whatever file it names, in a shared folder one of another user's choice.
// The open refuses a link (as too many links, or, in a sticky folder, as not permitted); the
// link is then removed and the file created in its place, exclusively, so that a link
// planted again meanwhile is never followed either.
int OpenCreating(const char* pszName, int flags) {
    for (int nRemovals = 0;; ++nRemovals) {
        const int fd = OpenRetrying(pszName, flags | O_NOFOLLOW);
        if (fd >= 0 || nRemovals == kLinkRemovals)
            return fd;
        struct stat st {};
        if (::lstat(pszName, &st) != 0 || !S_ISLNK(st.st_mode) ||
            (::unlink(pszName) != 0 && errno != ENOENT))
            return -1;
        const int created = OpenRetrying(pszName, flags | O_EXCL | O_NOFOLLOW);
        if (created >= 0 || errno != EEXIST)
            return created;
    }
}

} // namespace

CFile::~CFile() {
    Close();
}

// The share flags have no counterpart here: POSIX files are never locked against other
// readers or writers.
BOOL CFile::Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* /*pError*/) {
    Close();
    m_bFailed = FALSE;
    if (lpszFileName == nullptr || *lpszFileName == '\0')
        return FALSE;
    int flags = AccessFlags(nOpenFlags) | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    if ((nOpenFlags & modeCreate) != 0) {
        flags |= O_CREAT;
        if ((nOpenFlags & modeNoTruncate) == 0)
            flags |= O_TRUNC;
    }
    // O_NONBLOCK keeps a FIFO without a writer from holding the open up; it is taken off
    // again for everything but FIFOs and devices.
    const int fd = (flags & O_CREAT) != 0 ? OpenCreating(lpszFileName, flags)
                                          : OpenRetrying(lpszFileName, flags);
    if (fd < 0)
        return FALSE;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(fd);
        return FALSE;
    }
    if (S_ISREG(st.st_mode))
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    m_hFile = fd;
    return TRUE;
}

void CFile::Close() {
    if (m_hFile < 0)
        return;
    if (::close(m_hFile) != 0 && errno != EINTR)
        m_bFailed = TRUE;
    m_hFile = -1;
}

UINT CFile::Read(void* lpBuf, UINT nCount) {
    if (m_hFile < 0)
        return 0;
    for (;;) {
        const ssize_t n = ::read(m_hFile, lpBuf, nCount);
        if (n >= 0)
            return static_cast<UINT>(n);
        if (errno == EINTR)
            continue;
        m_bFailed = TRUE;
        return 0;
    }
}

BOOL CFile::Write(const void* lpBuf, UINT nCount) {
    if (m_hFile < 0)
        return FALSE;
    const char* p = static_cast<const char*>(lpBuf);
    while (nCount > 0) {
        const ssize_t n = ::write(m_hFile, p, nCount);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            m_bFailed = TRUE;
            return FALSE;
        }
        p += n;
        nCount -= static_cast<UINT>(n);
    }
    return TRUE;
}
