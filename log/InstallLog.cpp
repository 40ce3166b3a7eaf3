#include "log/InstallLog.h"

#include "platform/ControlBytes.h"

#include <cstring>

// A value cannot add lines to the log or steer a terminal that shows it: its control bytes
// are written as "?". The formats hold none but the line end they end with, which stays.
void LogLine(LPCTSTR pszFormat, ...) {
    va_list args;
    va_start(args, pszFormat);
    g_strLogLine.FormatV(pszFormat, args);
    va_end(args);
    const std::string_view line = g_strLogLine.View();
    const std::size_t nFormat = std::strlen(pszFormat);
    const bool bLineEnd = nFormat > 0 && pszFormat[nFormat - 1] == '\n' && line.ends_with('\n');
    const std::size_t nValues = line.size() - (bLineEnd ? 1 : 0);
    g_strLogLine = CString(AfxMarkControlBytes(line.substr(0, nValues)) + (bLineEnd ? "\n" : ""));
    g_logFile.WriteString(g_strLogLine);
}
