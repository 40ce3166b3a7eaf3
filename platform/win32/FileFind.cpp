#include "platform/FileFind.h"

#include <cstring>
#include <limits>
#include <new>
#include <string_view>

// The operating system matches the names and lists them in its own order, as on the
// original platform; the full path of the pattern is the system's own.
BOOL CFileFind::FindFile(LPCTSTR pstrName) {
    Close();
    if (pstrName == nullptr || *pstrName == '\0')
        return FALSE;
    const std::string_view pattern(pstrName);
    if (pattern.back() == '\\' || pattern.back() == '/')
        return FALSE;
    try {
        char full[MAX_PATH];
        char* pszName = nullptr;
        const DWORD nLength = ::GetFullPathNameA(pstrName, sizeof full, full, &pszName);
        if (nLength == 0 || nLength >= sizeof full || pszName == nullptr)
            return FALSE;
        m_strRoot = CString(std::string_view(full, static_cast<std::size_t>(pszName - full)));
        return ReadFolder(CString(pszName));
    } catch (const std::bad_alloc&) {
        Close();
        return FALSE;
    }
}

// Reads every match at once, so that the search is not held open while the caller works;
// only the names are kept, one byte each saying whether it is a folder.
BOOL CFileFind::ReadFolder(const CString& strPattern) {
    WIN32_FIND_DATAA data{};
    const HANDLE hFind = ::FindFirstFileA(m_strRoot + strPattern, &data);
    if (hFind == INVALID_HANDLE_VALUE)
        return FALSE;
    do {
        if (m_names.size() > std::numeric_limits<std::uint32_t>::max()) {
            ::FindClose(hFind);
            Close();
            return FALSE;
        }
        m_matches.push_back(static_cast<std::uint32_t>(m_names.size()));
        m_names += (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? '\1' : '\0';
        m_names.append(data.cFileName, std::strlen(data.cFileName) + 1);
    } while (::FindNextFileA(hFind, &data));
    ::FindClose(hFind);
    return m_matches.empty() ? FALSE : TRUE;
}
