#include "hotsync/BindHotSyncLibraries.h"

// The loader binds the stand-in's libraries when the program starts, or the program does
// not start at all.
BOOL BindHotSyncLibraries(CString& /*strMessage*/) {
    return TRUE;
}
