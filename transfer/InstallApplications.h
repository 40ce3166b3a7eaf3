// The application install: every file matching the pattern, handed to the install aide.
#pragma once

#include "platform/String.h"

// Hands each match that is not a directory to the install aide for the user, with the one
// retry the aide may ask for, and logs each accepted name. With bProgress the progress
// window follows. The number of files accepted; a refused file is left out of the count
// and the log.
int InstallApplications(CString strPattern, CString strUserName, BOOL bProgress);
