#include "platform/File.h"

#include <cerrno>
#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>

namespace {

int AccessFlags(UINT nOpenFlags) {
    switch (nOpenFlags & 0x3) {
    case CFile::modeWrite:
        return _O_WRONLY;
    case CFile::modeReadWrite:
        return _O_RDWR;
    default:
        return _O_RDONLY;
    }
}

// The compatibility mode (no share bits) is the framework's exclusive access: a file that
// another program has open, with whatever sharing, is not opened.
int ShareFlags(UINT nOpenFlags) {
    switch (nOpenFlags & 0x70) {
    case CFile::shareCompat:
    case CFile::shareExclusive:
        return _SH_DENYRW;
    case CFile::shareDenyWrite:
        return _SH_DENYWR;
    case CFile::shareDenyRead:
        return _SH_DENYRD;
    default:
        return _SH_DENYNO;
    }
}

} // namespace

CFile::~CFile() {
    Close();
}

// Always binary: the one text mode is CStdioFile's, so that a line end is turned into
// CR LF once, not a second time by the run-time library.
BOOL CFile::Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* /*pError*/) {
    Close();
    m_bFailed = FALSE;
    if (lpszFileName == nullptr || *lpszFileName == '\0')
        return FALSE;
    int flags = AccessFlags(nOpenFlags) | _O_BINARY | _O_NOINHERIT;
    if ((nOpenFlags & modeCreate) != 0) {
        flags |= _O_CREAT;
        if ((nOpenFlags & modeNoTruncate) == 0)
            flags |= _O_TRUNC;
    }
    const int fd = ::_sopen(lpszFileName, flags, ShareFlags(nOpenFlags), _S_IREAD | _S_IWRITE);
    if (fd < 0)
        return FALSE;
    struct _stat64 st {};
    if (::_fstat64(fd, &st) != 0 || (st.st_mode & _S_IFDIR) != 0) {
        ::_close(fd);
        return FALSE;
    }
    m_hFile = fd;
    return TRUE;
}

void CFile::Close() {
    if (m_hFile < 0)
        return;
    if (::_close(m_hFile) != 0)
        m_bFailed = TRUE;
    m_hFile = -1;
}

UINT CFile::Read(void* lpBuf, UINT nCount) {
    if (m_hFile < 0)
        return 0;
    const int n = ::_read(m_hFile, lpBuf, nCount);
    if (n >= 0)
        return static_cast<UINT>(n);
    m_bFailed = TRUE;
    return 0;
}

BOOL CFile::Write(const void* lpBuf, UINT nCount) {
    if (m_hFile < 0)
        return FALSE;
    const char* p = static_cast<const char*>(lpBuf);
    while (nCount > 0) {
        const int n = ::_write(m_hFile, p, nCount);
        if (n <= 0) {
            m_bFailed = TRUE;
            return FALSE;
        }
        p += n;
        nCount -= static_cast<UINT>(n);
    }
    return TRUE;
}
