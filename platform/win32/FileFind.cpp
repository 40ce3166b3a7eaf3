#include "platform/FileFind.h"

#include <new>
#include <string>
#include <utility>

namespace {

bool IsFolder(const WIN32_FIND_DATAA& data) {
    return (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

} // namespace

CFileFind::~CFileFind() {
    Close();
}

// The operating system matches and orders the entries, as on the original platform; the
// first match is read at once, so it becomes the one after the current.
BOOL CFileFind::FindFile(LPCTSTR pstrName) {
    Close();
    if (pstrName == nullptr || *pstrName == '\0')
        return FALSE;
    try {
        const std::string_view pattern(pstrName);
        const std::size_t slash = pattern.find_last_of("\\/");
        if (slash == std::string_view::npos) {
            char cwd[MAX_PATH];
            const DWORD nLength = ::GetCurrentDirectoryA(sizeof cwd, cwd);
            if (nLength == 0 || nLength >= sizeof cwd)
                return FALSE;
            m_strRoot = cwd;
            if (m_strRoot.View().back() != '\\')
                m_strRoot += '\\';
            m_strPattern = pstrName;
        } else {
            m_strRoot = CString(pattern.substr(0, slash + 1));
            m_strPattern = CString(pattern.substr(slash + 1));
        }
    } catch (const std::bad_alloc&) {
        return FALSE;
    }
    if (m_strPattern.IsEmpty())
        return FALSE;
    WIN32_FIND_DATAA data{};
    HANDLE hFind = ::FindFirstFileA(pstrName, &data);
    if (hFind == INVALID_HANDLE_VALUE)
        return FALSE;
    m_hContext = hFind;
    try {
        m_strNextName = data.cFileName;
    } catch (const std::bad_alloc&) {
        Close();
        return FALSE;
    }
    m_bNextDirectory = IsFolder(data) ? TRUE : FALSE;
    m_bHasNext = TRUE;
    return TRUE;
}

BOOL CFileFind::FindNextFile() {
    if (!m_bHasNext) {
        Close();
        return FALSE;
    }
    std::swap(m_strFileName, m_strNextName);
    m_bDirectory = m_bNextDirectory;
    m_bFound = TRUE;
    return ReadAhead();
}

// Reads on to the next match and keeps it; at the end (or on a read error) the search is
// closed at once rather than held open until the caller is done with the last match.
BOOL CFileFind::ReadAhead() {
    m_bHasNext = FALSE;
    if (m_hContext == nullptr)
        return FALSE;
    WIN32_FIND_DATAA data{};
    if (::FindNextFileA(m_hContext, &data)) {
        try {
            m_strNextName = data.cFileName;
            m_bNextDirectory = IsFolder(data) ? TRUE : FALSE;
            m_bHasNext = TRUE;
            return TRUE;
        } catch (const std::bad_alloc&) {
        }
    }
    ::FindClose(m_hContext);
    m_hContext = nullptr;
    return FALSE;
}

void CFileFind::Close() {
    if (m_hContext != nullptr)
        ::FindClose(m_hContext);
    m_hContext = nullptr;
    m_bFound = FALSE;
    m_bHasNext = FALSE;
    m_bDirectory = FALSE;
}

BOOL CFileFind::IsDirectory() const {
    return m_bFound && m_bDirectory ? TRUE : FALSE;
}

CString CFileFind::GetFileName() const {
    return m_bFound ? m_strFileName : CString();
}

CString CFileFind::GetFilePath() const {
    return m_bFound ? m_strRoot + m_strFileName : CString();
}
