// The command line's synopsis and keywords, as -help, --help, -h and /? show them, followed
// by the exit status in the values this system's callers see.
#pragma once

extern const char g_szUsage[];
extern const char g_szUsageExitStatus[];
