/*
 * Makes a single folder through the POSIX call.
 */
#include "platform/Direct.h"

#include <sys/stat.h>

// The umask narrows 0777; an existing name gives -1.
int _mkdir(const char* dirname) {
    return ::mkdir(dirname, 0777) == 0 ? 0 : -1;
}
