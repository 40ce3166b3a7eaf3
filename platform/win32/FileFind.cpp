#include "platform/FileFind.h"

#include "platform/Wildcard.h"
#include "platform/win32/AnsiText.h"

#include <new>
#include <string>

// The folder is listed by wide names and each long name, and its short name where it has
// one, is matched by the project's own rules, as the original's search does; so every
// system under the program finds the same files, and every match is its own file.
namespace {

// The folder in the code page; its short form when the code page cannot hold its own.
bool FolderInCodePage(const std::wstring& folder, std::string& rOut) {
    if (AfxNarrow(folder, rOut))
        return true;
    std::wstring shortFolder(folder.size() + 1, L'\0');
    const DWORD nLength = ::GetShortPathNameW(folder.c_str(), shortFolder.data(),
                                              static_cast<DWORD>(shortFolder.size()));
    if (nLength == 0 || nLength >= shortFolder.size())
        return false;
    shortFolder.resize(nLength);
    return AfxNarrow(shortFolder, rOut);
}

} // namespace

BOOL CFileFind::FindFile(LPCTSTR pstrName) {
    Close();
    if (pstrName == nullptr || *pstrName == '\0')
        return FALSE;
    try {
        const std::wstring pattern = AfxWiden(pstrName);
        if (pattern.empty() || pattern.back() == L'\\' || pattern.back() == L'/')
            return FALSE;
        std::size_t nameAt = 0;
        const std::wstring full = AfxFullPath(pattern, nameAt);
        std::string root, name;
        if (full.empty() || !FolderInCodePage(full.substr(0, nameAt), root) ||
            !AfxNarrow(std::wstring_view(full).substr(nameAt), name))
            return FALSE;
        m_strRoot = CString(std::string_view(root));
        return ReadFolder(CString(std::string_view(name)));
    } catch (const std::bad_alloc&) {
        Close();
        return FALSE;
    }
}

// Reads every match at once, so that they can come in the original's order and the folder
// is not held open while the caller works. A name the code page cannot hold is kept with
// "?" for what it lacks, its path by its short name where that one fits the code page.
BOOL CFileFind::ReadFolder(const CString& strPattern) {
    const std::wstring pattern = AfxWiden(strPattern.View());
    const std::wstring folder = AfxExtendedPath(m_strRoot.View());
    if (pattern.empty() || folder.empty())
        return FALSE;
    WIN32_FIND_DATAW data{};
    const HANDLE hFind =
        ::FindFirstFileExW((folder + L'*').c_str(), FindExInfoStandard, &data,
                           FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (hFind == INVALID_HANDLE_VALUE)
        return FALSE;
    std::string name, shortName;
    do {
        const std::wstring_view alias = data.cAlternateFileName;
        if (!AfxMatchWildcard(pattern, data.cFileName) &&
            (alias.empty() || !AfxMatchWildcard(pattern, alias)))
            continue;
        const bool bFolder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        const bool bExact = AfxNarrow(data.cFileName, name);
        const bool bShort = !bExact && !alias.empty() && AfxNarrow(alias, shortName);
        if (!AddMatch(bFolder, name, bShort ? std::string_view(shortName) : std::string_view())) {
            ::FindClose(hFind);
            Close();
            return FALSE;
        }
    } while (::FindNextFileW(hFind, &data));
    ::FindClose(hFind);
    return SortMatches();
}
