// CWinApp and the start-up: the one application object and the entry point that runs it.
#pragma once

#include "platform/CmdTarget.h"

class CCommandLineInfo;

class CWinApp : public CCmdTarget {
public:
    // Registers the application object; with no name the title is the program's own.
    explicit CWinApp(LPCTSTR lpszAppName = nullptr);
    ~CWinApp() override;

    // Start-up work; FALSE ends the program without a message loop.
    virtual BOOL InitInstance();
    // Clean-up work; the result is the process exit code.
    virtual int ExitInstance();

    // Kept for the framework's interface: controls always look as the toolkit draws them.
    BOOL Enable3dControls();
    // Feeds every argument after the program name to rCmdInfo.ParseParam, in order.
    void ParseCommandLine(CCommandLineInfo& rCmdInfo);

    LPCTSTR m_pszAppName;
};

// The application object; nullptr before it is constructed.
CWinApp* AfxGetApp();
// The application title, the caption of message boxes.
LPCTSTR AfxGetAppName();
// Shows the program's usage to whoever started it: on standard output, or in a message box
// where the program has none (a windowed program without a console on Windows).
void AfxShowUsage(LPCTSTR pszUsage);
// Keeps the arguments for ParseCommandLine, as the start-up does with main's.
void AfxSetCommandLine(int argc, char* argv[]);
// The start-up: runs the application object and gives the process exit status.
int AfxWinMain(int argc, char* argv[]);
