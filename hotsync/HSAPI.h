// HSAPI.dll: control of the running HotSync Manager.
#pragma once

#include "platform/HotSyncImport.h"

extern "C" {

// Ordinal 109: restarts the HotSync Manager (the install run passes 2 and 0); 0 when
// restarted, else an error code.
HOTSYNC_IMPORT int HOTSYNC_CALL HSAPI_109(int nWhat, int nHow);
}
