// The separator between the folders of a path on this platform, as a one-byte string
// (AFX_PATH_SEPARATOR).
#pragma once

#include "platform/os/PathSeparator.h"
