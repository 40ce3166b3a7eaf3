// The run-time library's folder creation.
//
// _mkdir creates one folder (the last level of the path only): 0 on success, -1 on
// failure, an existing folder included.
#pragma once

#include "platform/os/Direct.h"
