#include "platform/StdioFile.h"

#include <climits>
#include <cstring>
#include <vector>

namespace {

constexpr char kCtrlZ = 0x1A;

// A CString holds at most INT_MAX bytes.
constexpr std::size_t kMostLineLength = INT_MAX;

// The files open for writing, for FlushAll.
std::vector<CStdioFile*>& OpenFiles() {
    static std::vector<CStdioFile*> files;
    return files;
}

} // namespace

CStdioFile::CStdioFile() : m_buffer(new char[kBufferSize]) {}

CStdioFile::~CStdioFile() {
    Close();
}

BOOL CStdioFile::Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError) {
    Close();
    m_nBegin = m_nEnd = 0;
    m_bEof = FALSE;
    m_bWriting = FALSE;
    m_bText = (nOpenFlags & typeBinary) == 0 ? TRUE : FALSE;
    if (!CFile::Open(lpszFileName, nOpenFlags, pError))
        return FALSE;
    OpenFiles().push_back(this);
    return TRUE;
}

void CStdioFile::Close() {
    if (!IsOpen())
        return;
    std::erase(OpenFiles(), this);
    Flush();
    CFile::Close();
}

void CStdioFile::FlushAll() {
    for (CStdioFile* pFile : OpenFiles())
        pFile->Flush();
}

// Reading and writing share one buffer: the file is either read or written, never both.
BOOL CStdioFile::Fill() {
    if (m_bEof)
        return FALSE;
    m_nBegin = 0;
    m_nEnd = Read(m_buffer.get(), kBufferSize);
    if (m_nEnd == 0) {
        m_bEof = TRUE;
        return FALSE;
    }
    if (m_bText) {
        if (const void* z = std::memchr(m_buffer.get(), kCtrlZ, m_nEnd)) {
            m_nEnd = static_cast<UINT>(static_cast<const char*>(z) - m_buffer.get());
            m_bEof = TRUE;
            return m_nEnd > 0 ? TRUE : FALSE;
        }
    }
    return TRUE;
}

BOOL CStdioFile::ReadString(CString& rString) {
    rString.Empty();
    if (!IsOpen())
        return FALSE;
    BOOL bGotAny = FALSE;
    // A CR seen at the end of a buffer is held back until the next byte tells whether it
    // starts a CR LF line end.
    BOOL bPendingCR = FALSE;
    for (;;) {
        if (m_nBegin == m_nEnd && !Fill())
            break;
        bGotAny = TRUE;
        const char* begin = m_buffer.get() + m_nBegin;
        const char* end = m_buffer.get() + m_nEnd;
        if (bPendingCR) {
            bPendingCR = FALSE;
            if (*begin == '\n') {
                ++m_nBegin;
                return TRUE;
            }
            rString += '\r';
        }
        const char* lf = static_cast<const char*>(std::memchr(begin, '\n', end - begin));
        const char* stop = lf != nullptr ? lf : end;
        std::size_t take = static_cast<std::size_t>(stop - begin);
        if (m_bText && take > 0 && begin[take - 1] == '\r') {
            --take;
            bPendingCR = lf == nullptr ? TRUE : FALSE;
        }
        // A line too long for a CString is a failed read; so a device that never ends a
        // line (/dev/zero) ends the reading instead of taking all memory.
        const std::size_t held = bPendingCR ? 1 : 0;
        if (take + held > kMostLineLength - static_cast<std::size_t>(rString.GetLength())) {
            m_bFailed = TRUE;
            rString.Empty();
            return FALSE;
        }
        rString += CString(std::string_view(begin, take));
        if (lf != nullptr) {
            m_nBegin = static_cast<UINT>(lf + 1 - m_buffer.get());
            return TRUE;
        }
        m_nBegin = m_nEnd;
    }
    if (bPendingCR)
        rString += '\r';
    return bGotAny;
}

void CStdioFile::WriteString(LPCTSTR lpsz) {
    if (!IsOpen() || lpsz == nullptr)
        return;
    m_bWriting = TRUE;
    for (const char* p = lpsz; *p != '\0'; ++p) {
        if (m_nEnd + 2 > kBufferSize)
            Flush();
        if (*p == '\n' && m_bText)
            m_buffer[m_nEnd++] = '\r';
        m_buffer[m_nEnd++] = *p;
    }
}

void CStdioFile::Flush() {
    if (m_bWriting && m_nEnd > 0)
        Write(m_buffer.get(), m_nEnd);
    m_nBegin = m_nEnd = 0;
}
