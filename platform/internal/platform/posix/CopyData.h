// The data of one file copied into another on POSIX.
#pragma once

#include <sys/stat.h>

// Copies the source's data from offset 0 of both files: a file that gives its size as 0 to
// its end, any other to the size st gives, its holes kept as holes where the file system says
// where they are. FALSE on a failure to read or write.
bool CopyData(int in, int out, const struct stat& st);
