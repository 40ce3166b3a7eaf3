// The data file copy: every file matching the pattern, copied into the destination folder.
#pragma once

#include "platform/String.h"

// Copies each match that is not a directory to strDestination (which ends in a
// separator) + its name, replacing a file there, and logs each copied name. With
// bProgress the progress window follows the copy. The number of files copied; a file
// that fails is left out of the count and the log.
int CopyDataFiles(CString strPattern, CString strDestination, BOOL bProgress);
