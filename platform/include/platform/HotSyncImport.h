// How the manager's library operations are declared: HOTSYNC_IMPORT and HOTSYNC_CALL, and
// the basic types their arguments have.
#pragma once

#include "platform/Windows.h"
#include "platform/os/HotSyncImport.h"
