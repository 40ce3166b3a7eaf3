/*
 * Gives the two log objects their storage and their construction priorities; the lower number is
 * constructed first.
 */
#include "log/InstallLog.h"
#include "log/StaticOrder.h"

[[gnu::init_priority(kLogFileOrder)]] CStdioFile g_logFile;
[[gnu::init_priority(kLogLineOrder)]] CString g_strLogLine;
