// CFileFind: the entries of one folder whose names match a pattern, one at a time and in
// the folder's own order. Only the current match and the one after it are kept.
#pragma once

#include "platform/String.h"

class CFileFind {
public:
    CFileFind() = default;
    CFileFind(const CFileFind&) = delete;
    CFileFind& operator=(const CFileFind&) = delete;
    ~CFileFind();

    // Starts a search, ending any earlier one. Wildcards count in the last component only;
    // without a folder the current directory is searched. FALSE when nothing matches, the
    // folder cannot be read, or the pattern is empty or ends in "/".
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
    // The pattern's folder, made absolute when the pattern named none, then "/" and the
    // current match's name; empty when there is no current match.
    CString GetFilePath() const;

private:
    BOOL ReadAhead();

    void* m_hContext = nullptr; // the open folder while matches may follow
    CString m_strRoot;          // the pattern's folder up to and with its last "/"
    CString m_strPattern;       // the pattern's last component
    CString m_strFileName;
    BOOL m_bDirectory = FALSE;
    BOOL m_bFound = FALSE; // a current match exists
    CString m_strNextName;
    BOOL m_bNextDirectory = FALSE;
    BOOL m_bHasNext = FALSE; // a match after the current one has been read
};
