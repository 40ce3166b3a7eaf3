// CInstallApp: the application object. InitInstance makes the one install run; the
// number of files handled, 0 or -1 becomes the exit code.
#pragma once

#include "platform/String.h"
#include "platform/WinApp.h"

class CInstallCommandLineInfo;

class CInstallApp : public CWinApp {
public:
    CInstallApp();

    // The whole install run; always FALSE, so that no message loop runs.
    BOOL InitInstance() override;
    // m_nExitCode, unchanged.
    int ExitInstance() override;

    int m_nExitCode = 0; // files copied and queued; 0; or -1 when the run was aborted

private:
    BOOL EndRun(const CString& strMessage, UINT nIcon, int nExitCode);
    BOOL ResolveDestination(const CInstallCommandLineInfo& cmdInfo, CString& strDestination);
    void Restart(const CInstallCommandLineInfo& cmdInfo);
};

extern CInstallApp theApp;
