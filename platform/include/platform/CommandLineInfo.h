// CCommandLineInfo: the record CWinApp::ParseCommandLine feeds the arguments to.
#pragma once

#include "platform/String.h"

class CCommandLineInfo {
public:
    enum { FileNew, FileOpen };

    CCommandLineInfo() = default;
    CCommandLineInfo(const CCommandLineInfo&) = delete;
    CCommandLineInfo& operator=(const CCommandLineInfo&) = delete;
    virtual ~CCommandLineInfo() = default;

    // One argument: its text without the leading option character when bFlag is TRUE.
    // The base records the first argument that is no option as the file to open.
    virtual void ParseParam(const char* pszParam, BOOL bFlag, BOOL bLast);

    // Where "/" also begins every absolute path, an argument "/x" is an option only when
    // this is TRUE for "x". The base knows no options.
    virtual BOOL IsOptionKeyword(const char* pszParam) const;

    int m_nShellCommand = FileNew;
    CString m_strFileName;
};
