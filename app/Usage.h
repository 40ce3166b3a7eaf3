// The command line's synopsis and keywords, as -help, --help, -h and /? show them.
#pragma once

extern const char g_szUsage[];
