// The walk through the matches a search has read, the same on every platform.
#include "platform/FileFind.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

constexpr char kFolder = 1;   // the match is a folder
constexpr char kPathName = 2; // another name for its path follows its name

char Upper(char ch) {
    return ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch;
}

// The original's usual file systems list a folder by name with letter case ignored; names
// that differ in case only (which they cannot hold) come in byte order.
bool ListedBefore(const char* a, const char* b) {
    for (std::size_t i = 0;; ++i) {
        const auto x = static_cast<unsigned char>(Upper(a[i]));
        const auto y = static_cast<unsigned char>(Upper(b[i]));
        if (x != y)
            return x < y;
        if (x == 0)
            return std::strcmp(a, b) < 0;
    }
}

} // namespace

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

bool CFileFind::AddMatch(bool bFolder, std::string_view name, std::string_view pathName) {
    if (m_names.size() > std::numeric_limits<std::uint32_t>::max())
        return false;
    m_matches.push_back(static_cast<std::uint32_t>(m_names.size()));
    m_names += static_cast<char>((bFolder ? kFolder : 0) | (pathName.empty() ? 0 : kPathName));
    m_names.append(name) += '\0';
    if (!pathName.empty())
        m_names.append(pathName) += '\0';
    return true;
}

BOOL CFileFind::SortMatches() {
    const char* names = m_names.data();
    std::sort(m_matches.begin(), m_matches.end(), [names](std::uint32_t a, std::uint32_t b) {
        return ListedBefore(names + a + 1, names + b + 1);
    });
    return m_matches.empty() ? FALSE : TRUE;
}

bool CFileFind::IsFolderAt(std::size_t i) const {
    return (m_names[m_matches[i]] & kFolder) != 0;
}

const char* CFileFind::NameAt(std::size_t i) const {
    return m_names.data() + m_matches[i] + 1;
}

CString CFileFind::PathAt(std::size_t i) const {
    const char* pszName = NameAt(i);
    const bool bOwnPathName = (m_names[m_matches[i]] & kPathName) != 0;
    return m_strRoot + (bOwnPathName ? pszName + std::strlen(pszName) + 1 : pszName);
}

BOOL CFileFind::IsDirectory() const {
    return m_bFound && IsFolderAt(m_nNext - 1) ? TRUE : FALSE;
}

CString CFileFind::GetFileName() const {
    return m_bFound ? CString(NameAt(m_nNext - 1)) : CString();
}

CString CFileFind::GetFilePath() const {
    return m_bFound ? PathAt(m_nNext - 1) : CString();
}
