// The install log "QELPcopy.log" in the current directory, and the one string every
// formatted line is built in before it is written.
#pragma once

#include "platform/StdioFile.h"
#include "platform/String.h"

inline constexpr char kInstallLogName[] = "QELPcopy.log";

extern CStdioFile g_logFile;
extern CString g_strLogLine;

// Formats one line into g_strLogLine, each control byte of its values written as "?", and
// writes it to g_logFile, which has it at once.
void LogLine(LPCTSTR pszFormat, ...) AFX_PRINTF_FORMAT(1, 2);
