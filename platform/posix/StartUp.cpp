#include "platform/StartUp.h"

#include "platform/CommandLineInfo.h"

// "/" begins every absolute path here, so it introduces only an option the program knows.
bool AfxIsOption(const char* pszArg, const CCommandLineInfo& rCmdInfo) {
    if (pszArg[0] == '-')
        return true;
    return pszArg[0] == '/' && rCmdInfo.IsOptionKeyword(pszArg + 1);
}

// An exit status holds 0 to 255: a negative code becomes 255 and a count above 254 is
// reported as 254.
int AfxExitStatus(int nExitCode) {
    if (nExitCode < 0)
        return 255;
    return nExitCode > 254 ? 254 : nExitCode;
}
