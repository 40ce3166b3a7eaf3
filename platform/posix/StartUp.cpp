#include "platform/StartUp.h"

#include "platform/CommandLineInfo.h"

#include "platform/WinApp.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

// "/" begins every absolute path here, so it introduces only an option the program knows.
bool AfxIsOption(const char* pszArg, const CCommandLineInfo& rCmdInfo) {
    if (pszArg[0] == '-')
        return true;
    return pszArg[0] == '/' && rCmdInfo.IsOptionKeyword(pszArg + 1);
}

// The arguments are the program's own bytes: each is taken as it is, whatever its use.
bool AfxArgumentValue(const char* pszArg, std::size_t nSkip, int /*nKind*/, std::string& rValue,
                      std::string& /*rError*/) {
    rValue = pszArg + nSkip;
    return true;
}

// An exit status holds 0 to 255: a negative code becomes 255 and a count above 254 is
// reported as 254.
int AfxExitStatus(int nExitCode) {
    if (nExitCode < 0)
        return 255;
    return nExitCode > 254 ? 254 : nExitCode;
}

// A standard descriptor left closed by whoever started the program would be the next one
// handed out, to the log, and the notes and messages meant for the terminal would be
// written into it; /dev/null takes its place. A write into a pipe whose reader has gone or
// past the file size limit would end the process with a signal, before the log is written;
// ignored, those writes fail like any other.
void AfxPrepareProcess() {
    for (;;) {
        const int fd = ::open("/dev/null", O_RDWR);
        if (fd < 0)
            break;
        if (fd > STDERR_FILENO) {
            ::close(fd);
            break;
        }
    }
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
}

std::string AfxProgramName(const char* pszArgv0) {
    if (pszArgv0 == nullptr)
        return {};
    const char* slash = std::strrchr(pszArgv0, '/');
    return slash != nullptr ? slash + 1 : pszArgv0;
}

void AfxShowUsage(LPCTSTR pszUsage) {
    std::fputs(pszUsage, stdout);
    std::fflush(stdout);
}
