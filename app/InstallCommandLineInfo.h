// CInstallCommandLineInfo: the install run's settings, filled from the command line.
#pragma once

#include "platform/CommandLineInfo.h"
#include "platform/String.h"

class CInstallCommandLineInfo : public CCommandLineInfo {
public:
    CInstallCommandLineInfo();
    ~CInstallCommandLineInfo() override;

    // One argument: a keyword option, or the value of the keyword waiting for one. Nothing
    // is ever rejected; an argument no keyword takes is left to the base.
    void ParseParam(const char* pszParam, BOOL bFlag, BOOL bLast) override;
    // TRUE for the eight keywords, whatever their letter case, and for "?".
    BOOL IsOptionKeyword(const char* pszParam) const override;
    // The kind of the value of the keyword that takes the next argument: the destination
    // folder is a name below the user's directory, the patterns and text files are paths.
    int NextValueKind() const override;

    CString m_strDataPath;        // wildcard pattern of the data files
    CString m_strUserName;        // the HotSync user; empty: ask in the user picker
    CString m_strApplicationPath; // wildcard pattern of the application files
    CString m_strReadmePath;      // installation notes shown at the end
    CString m_strLicensePath;     // agreement shown first
    CString m_strHotSyncDir;      // destination folder below the user's directory
    BOOL m_bProgress;             // show the progress window
    BOOL m_bRestartHotSync;       // restart the HotSync Manager afterwards
    BOOL m_bShowUsage;            // -help, --help, -h or /?: show the usage and install nothing
};
