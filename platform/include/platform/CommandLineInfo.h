// CCommandLineInfo: the record CWinApp::ParseCommandLine feeds the arguments to.
#pragma once

#include "platform/String.h"

class CCommandLineInfo {
public:
    enum { FileNew, FileOpen };
    // What an argument is taken as: text, a path to open, or a name to be put below a folder
    // that the run finds later.
    enum { valueText, valuePath, valueName };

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

    // What the next argument is taken as, where the system hands the arguments over in
    // another form than the program's text and each must be converted for its use. The base
    // takes every argument as text.
    virtual int NextValueKind() const;

    int m_nShellCommand = FileNew;
    CString m_strFileName;
    // Why the first argument that could not be converted for its use could not be; empty
    // when every argument was.
    CString m_strArgumentError;
};
