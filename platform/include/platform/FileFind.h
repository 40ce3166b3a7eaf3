// CFileFind: the entries of one folder whose names match a pattern, one at a time and in
// the order the original platform's usual file systems list them: by name, ASCII letters
// folded to upper case, then byte order. The matches' names are read when the search
// starts and kept until it ends; nothing else is kept for each but, where the name the
// path is made of differs from the name (Windows: a short name for a name the code page
// cannot hold), that one too.
#pragma once

#include "platform/String.h"

#include <cstdint>
#include <string>
#include <vector>

class CFileFind {
public:
    CFileFind() = default;
    CFileFind(const CFileFind&) = delete;
    CFileFind& operator=(const CFileFind&) = delete;
    ~CFileFind();

    // Starts a search, ending any earlier one. Wildcards count in the last component only
    // and match as on the original platform (AfxMatchWildcard); without a folder the
    // current directory is searched. FALSE when nothing matches, the folder cannot be read,
    // or the pattern is empty or ends in "/".
    BOOL FindFile(LPCTSTR pstrName);
    // Makes the next match current; TRUE when yet another match follows it. FALSE also
    // when no match was left, and then there is no current match.
    BOOL FindNextFile();
    // Ends the search; the current match is gone. A second call does nothing.
    void Close();

    // TRUE when the current match is a folder, a link to one, "." or ".."; FALSE when
    // there is no current match.
    BOOL IsDirectory() const;
    // The current match's name without its folder; empty when there is none.
    CString GetFileName() const;
    // The current match's full path: the pattern's folder made absolute and resolved
    // lexically ("." and ".." and doubled "/" gone, links not followed), then the name;
    // empty when there is no current match. On Windows a name the code page cannot hold
    // is shown by GetFileName with "?" for what it lacks; the path then ends in the file's
    // short name where it has one that the code page holds, else in that same form, which
    // names no file.
    CString GetFilePath() const;

    // The matches in the order FindNextFile walks them, read-only, for what works ahead of
    // the walk: their number, and the index of the current one (that number when there is
    // none).
    std::size_t MatchCount() const { return m_matches.size(); }
    std::size_t CurrentIndex() const { return m_bFound ? m_nNext - 1 : m_matches.size(); }
    // Match i (below MatchCount()): whether it is a folder, its name, its full path.
    bool IsFolderAt(std::size_t i) const;
    const char* NameAt(std::size_t i) const;
    CString PathAt(std::size_t i) const;

private:
    BOOL ReadFolder(const CString& strPattern);
    // Keeps one match; false when the names no longer fit the offsets.
    bool AddMatch(bool bFolder, std::string_view name, std::string_view pathName = {});
    // Puts the matches in the original's order; TRUE when there is any.
    BOOL SortMatches();

    CString m_strRoot;                    // the folder searched, absolute, with its last "/"
    std::string m_names;                  // each match: a flag byte, its name, a NUL, and
                                          // where flagged the path's name and a NUL
    std::vector<std::uint32_t> m_matches; // where each match starts in m_names, in order
    std::size_t m_nNext = 0;              // the match FindNextFile makes current
    BOOL m_bFound = FALSE;                // a current match exists
};
