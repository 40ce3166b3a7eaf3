#include "platform/WinApp.h"

#include "platform/CommandLineInfo.h"
#include "platform/Resource.h"
#include "platform/StartUp.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <string>
#include <string_view>

namespace {

CWinApp* s_pApp = nullptr;
int s_argc = 0;
char** s_argv = nullptr;

std::string& ProgramName() {
    static std::string name;
    return name;
}

} // namespace

CWinApp::CWinApp(LPCTSTR lpszAppName) : m_pszAppName(lpszAppName) {
    s_pApp = this;
}

CWinApp::~CWinApp() {
    if (s_pApp == this)
        s_pApp = nullptr;
}

BOOL CWinApp::InitInstance() {
    return TRUE;
}

int CWinApp::ExitInstance() {
    return 0;
}

BOOL CWinApp::Enable3dControls() {
    return TRUE;
}

void CWinApp::ParseCommandLine(CCommandLineInfo& rCmdInfo) {
    std::string value, error;
    for (int i = 1; i < s_argc; ++i) {
        const char* pszParam = s_argv[i];
        const BOOL bFlag = AfxIsOption(pszParam, rCmdInfo) ? TRUE : FALSE;
        if (!AfxArgumentValue(pszParam, bFlag ? 1 : 0, rCmdInfo.NextValueKind(), value, error) &&
            rCmdInfo.m_strArgumentError.IsEmpty())
            rCmdInfo.m_strArgumentError = CString(std::string_view(error));
        rCmdInfo.ParseParam(value.c_str(), bFlag, i + 1 == s_argc);
    }
}

CWinApp* AfxGetApp() {
    return s_pApp;
}

// As the framework does: the name given to the application object, else the title in
// the program's strings, else the program's file name.
LPCTSTR AfxGetAppName() {
    if (s_pApp != nullptr && s_pApp->m_pszAppName != nullptr)
        return s_pApp->m_pszAppName;
    if (const char* title = AfxFindString(AFX_IDS_APP_TITLE))
        return title;
    return ProgramName().c_str();
}

void AfxSetCommandLine(int argc, char* argv[]) {
    s_argc = argc;
    s_argv = argv;
    ProgramName() = AfxProgramName(argc > 0 ? argv[0] : nullptr);
}

int AfxWinMain(int argc, char* argv[]) {
    AfxPrepareProcess();
    AfxSetCommandLine(argc, argv);
    CWinApp* pApp = AfxGetApp();
    if (pApp == nullptr)
        return AfxExitStatus(-1);
    // The framework has no message loop of its own: whatever InitInstance answers, the
    // program ends with ExitInstance, as after a FALSE on the original platform. Nothing
    // thrown gets past here: a run that memory did not suffice for ends as one that failed,
    // with what it wrote so far in its files, instead of in an abort.
    try {
        pApp->InitInstance();
        return AfxExitStatus(pApp->ExitInstance());
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "%s: not enough memory\n", AfxGetAppName());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", AfxGetAppName(), e.what());
    }
    return AfxExitStatus(-1);
}
