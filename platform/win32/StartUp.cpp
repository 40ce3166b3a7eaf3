#include "platform/StartUp.h"

#include "platform/CommandLineInfo.h"
#include "platform/MessageBox.h"
#include "platform/WinApp.h"
#include "platform/Windows.h"
#include "platform/os/ProgramPath.h"
#include "platform/win32/AnsiText.h"

#include <cstdio>
#include <string_view>

namespace {

// The exit code of a process ended by an unhandled exception; no count or -1 is negative
// but -1, so a caller can tell a crash from any run's own answer.
constexpr UINT kCrashExitCode = static_cast<UINT>(-2);

LONG WINAPI EndOnUnhandledException(EXCEPTION_POINTERS* /*pInfo*/) {
    ::TerminateProcess(::GetCurrentProcess(), kCrashExitCode);
    return EXCEPTION_EXECUTE_HANDLER;
}

// A handle the parent handed down as the stream: a file, a pipe or its console.
bool IsHandedDown(DWORD nStdHandle) {
    const HANDLE hStream = ::GetStdHandle(nStdHandle);
    return hStream != nullptr && hStream != INVALID_HANDLE_VALUE &&
           ::GetFileType(hStream) != FILE_TYPE_UNKNOWN;
}

// Whether the usage can be written out, or must be shown in a message box.
bool s_bHasStandardOutput = false;

// A windowed program gets no console of its own. What it writes for standard output and
// error goes where the parent sends it: a file or pipe it handed down, else the parent's
// console, else nowhere (the writes fail and nothing waits for them).
void ConnectStandardStreams() {
    const bool bOut = IsHandedDown(STD_OUTPUT_HANDLE);
    const bool bErr = IsHandedDown(STD_ERROR_HANDLE);
    s_bHasStandardOutput = bOut;
    if ((bOut && bErr) || !::AttachConsole(ATTACH_PARENT_PROCESS))
        return;
    if (!bOut)
        s_bHasStandardOutput = std::freopen("CONOUT$", "w", stdout) != nullptr;
    if (!bErr)
        std::freopen("CONOUT$", "w", stderr);
}

} // namespace

// Both characters introduce an option here: a path never begins with "/".
bool AfxIsOption(const char* pszArg, const CCommandLineInfo& /*rCmdInfo*/) {
    return pszArg[0] == '-' || pszArg[0] == '/';
}

// The exit code is the process's whole 32-bit value: -1 stays -1 and counts are not capped.
int AfxExitStatus(int nExitCode) {
    return nExitCode;
}

// No dialog of the system's own may stop an unattended run: a crash ends the process with
// its own exit code (the log's lines are already on disk: each is written as it is made),
// and a missing disk or library is an error the program reports, not a box on the screen.
void AfxPrepareProcess() {
    ::SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    ::SetUnhandledExceptionFilter(EndOnUnhandledException);
    ConnectStandardStreams();
}

// The running module's own file name, whatever the caller put in the first argument.
std::string AfxProgramName(const char* /*pszArgv0*/) {
    const std::wstring path = AfxProgramPath();
    if (path.empty())
        return {};
    const std::wstring_view program(path);
    const std::size_t slash = program.find_last_of(L"\\/");
    std::string name;
    AfxNarrow(slash == std::wstring_view::npos ? program : program.substr(slash + 1), name);
    return name;
}

void AfxShowUsage(LPCTSTR pszUsage) {
    if (!s_bHasStandardOutput) {
        AfxMessageBox(pszUsage, MB_ICONINFORMATION);
        return;
    }
    std::fputs(pszUsage, stdout);
    std::fflush(stdout);
}
