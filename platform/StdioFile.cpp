#include "platform/StdioFile.h"

#include <cstring>
#include <new>

namespace {

constexpr char kCtrlZ = 0x1A;

// Far longer than any line of text; a device that never ends a line (/dev/zero) ends the
// reading there instead of taking all memory.
constexpr std::size_t kMostLineLength = 64 << 20;

} // namespace

CStdioFile::CStdioFile() : m_buffer(new char[kBufferSize]) {}

BOOL CStdioFile::Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError) {
    Close();
    m_nBegin = m_nEnd = 0;
    m_bEof = FALSE;
    m_bText = (nOpenFlags & typeBinary) == 0 ? TRUE : FALSE;
    return CFile::Open(lpszFileName, nOpenFlags, pError);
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
    try {
        return ReadLine(rString);
    } catch (const std::bad_alloc&) {
        m_bFailed = TRUE;
        rString.Empty();
        return FALSE;
    }
}

BOOL CStdioFile::ReadLine(CString& rString) {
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

// One write for each text, so that each line is in the file as soon as it is written.
void CStdioFile::WriteString(LPCTSTR lpsz) {
    if (!IsOpen() || lpsz == nullptr)
        return;
    m_nBegin = m_nEnd = 0;
    for (const char* p = lpsz; *p != '\0'; ++p) {
        if (m_nEnd + 2 > kBufferSize)
            Flush();
        if (*p == '\n' && m_bText)
            m_buffer[m_nEnd++] = '\r';
        m_buffer[m_nEnd++] = *p;
    }
    Flush();
}

void CStdioFile::Flush() {
    if (m_nEnd > 0)
        Write(m_buffer.get(), m_nEnd);
    m_nBegin = m_nEnd = 0;
}
