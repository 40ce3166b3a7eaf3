#include "platform/FileFind.h"

#include "platform/Wildcard.h"

#include <climits>
#include <dirent.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

// d_type spares a stat per entry; only file systems that leave it unknown, and links,
// whose target decides, cost one.
bool IsFolder(DIR* dir, const dirent& entry) {
    if (entry.d_type == DT_DIR)
        return true;
    if (entry.d_type != DT_UNKNOWN && entry.d_type != DT_LNK)
        return false;
    struct stat st {};
    return ::fstatat(::dirfd(dir), entry.d_name, &st, 0) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

CFileFind::~CFileFind() {
    Close();
}

BOOL CFileFind::FindFile(LPCTSTR pstrName) {
    Close();
    if (pstrName == nullptr || *pstrName == '\0')
        return FALSE;
    try {
        const std::string_view pattern(pstrName);
        const std::size_t slash = pattern.rfind('/');
        if (slash == std::string_view::npos) {
            char cwd[PATH_MAX];
            if (::getcwd(cwd, sizeof cwd) == nullptr)
                return FALSE;
            m_strRoot = cwd;
            if (m_strRoot.View().back() != '/')
                m_strRoot += '/';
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
    m_hContext = ::opendir(m_strRoot);
    return ReadAhead();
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

// Reads on to the next match and keeps it; at the end (or on a read error) the folder is
// closed at once rather than held open until the caller is done with the last match.
BOOL CFileFind::ReadAhead() {
    m_bHasNext = FALSE;
    DIR* dir = static_cast<DIR*>(m_hContext);
    if (dir == nullptr)
        return FALSE;
    while (const dirent* entry = ::readdir(dir)) {
        if (!AfxMatchWildcard(m_strPattern.View(), entry->d_name))
            continue;
        try {
            m_strNextName = entry->d_name;
        } catch (const std::bad_alloc&) {
            break;
        }
        m_bNextDirectory = IsFolder(dir, *entry) ? TRUE : FALSE;
        m_bHasNext = TRUE;
        return TRUE;
    }
    ::closedir(dir);
    m_hContext = nullptr;
    return FALSE;
}

void CFileFind::Close() {
    if (m_hContext != nullptr)
        ::closedir(static_cast<DIR*>(m_hContext));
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
