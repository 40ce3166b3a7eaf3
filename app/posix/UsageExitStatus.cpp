#include "app/Usage.h"

// A POSIX exit status holds 0 to 255 only: -1 reaches the caller as 255, and a count above
// 254 is reported as 254 so that it is never taken for the failure.
const char g_szUsageExitStatus[] =
    "The exit status is the number of files handled (254 stands for 254 or more), 0 when\n"
    "nothing was installed, or 255 on failure.\n";
