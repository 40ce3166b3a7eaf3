#include "app/Usage.h"

const char g_szUsageExitStatus[] =
    "The exit status is the number of files handled, 0 when nothing was installed, or -1 on\n"
    "failure.\n";
