#include "log/InstallLog.h"

void LogLine(LPCTSTR pszFormat, ...) {
    va_list args;
    va_start(args, pszFormat);
    g_strLogLine.FormatV(pszFormat, args);
    va_end(args);
    g_logFile.WriteString(g_strLogLine);
}
