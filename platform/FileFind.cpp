// The walk through the matches a search has read, the same on every platform.
#include "platform/FileFind.h"

CFileFind::~CFileFind() {
    Close();
}

BOOL CFileFind::FindNextFile() {
    if (m_nNext >= m_matches.size()) {
        Close();
        return FALSE;
    }
    m_bFound = TRUE;
    ++m_nNext;
    return m_nNext < m_matches.size() ? TRUE : FALSE;
}

void CFileFind::Close() {
    m_names.clear();
    m_matches.clear();
    m_nNext = 0;
    m_bFound = FALSE;
}

// The current match's flag byte, followed by its name.
const char* CFileFind::Current() const {
    return m_names.data() + m_matches[m_nNext - 1];
}

BOOL CFileFind::IsDirectory() const {
    return m_bFound && *Current() != '\0' ? TRUE : FALSE;
}

CString CFileFind::GetFileName() const {
    return m_bFound ? CString(Current() + 1) : CString();
}

CString CFileFind::GetFilePath() const {
    return m_bFound ? m_strRoot + (Current() + 1) : CString();
}
