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

// The open file, emptied first when the flags ask for it (a regular file only, as O_TRUNC
// would); -1, and the file closed, when it cannot be.
int TruncatedIfAsked(int fd, const struct stat& st, int flags) {
    if ((flags & O_TRUNC) == 0 || !S_ISREG(st.st_mode) || ::ftruncate(fd, 0) == 0)
        return fd;
    ::close(fd);
    return -1;
}

// Another process may plant a name again between its removal and the creation; it is
// removed again, this many times.
constexpr int kPlantRemovals = 8;

// A file created at a name never writes into what another user put there: a symbolic link
// would send the bytes into whatever file it names, and a file or a FIFO of theirs (in a
// shared folder, one of their choice) lets them read the bytes and rewrite them afterwards.
// A name that is not this user's own is removed and the file created in its place,
// exclusively, so that a name planted again meanwhile is never written either; where the
// folder does not allow the removal, the open fails. Nothing is truncated before the name
// is known to be this user's.
int OpenCreating(const char* pszName, int flags) {
    const uid_t user = ::geteuid();
    for (int nRemovals = 0;; ++nRemovals) {
        const int fd = OpenRetrying(pszName, (flags & ~O_TRUNC) | O_NOFOLLOW);
        struct stat st {};
        const bool bOpened = fd >= 0 && ::fstat(fd, &st) == 0;
        if (bOpened && st.st_uid == user)
            return TruncatedIfAsked(fd, st, flags);
        if (fd >= 0)
            ::close(fd);
        if (nRemovals == kPlantRemovals)
            return -1;
        // Not opened: a link the open refused (as too many links, or in a sticky folder as
        // not permitted), or a name of another user's that this one may not open.
        if (!bOpened && (::lstat(pszName, &st) != 0 || (!S_ISLNK(st.st_mode) && st.st_uid == user)))
            return -1;
        if (::unlink(pszName) != 0 && errno != ENOENT)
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
