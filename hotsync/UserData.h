// UserData.dll: the HotSync users and their directories. Text results go into the
// caller's buffer, which has room for *pnSize characters and a terminating zero.
#pragma once

#include "platform/HotSyncImport.h"

extern "C" {

// Ordinal 101: the number of HotSync users (only the low 16 bits are meaningful).
HOTSYNC_IMPORT int HOTSYNC_CALL UserData_101();
// Ordinal 102: stores the ID of the user at nIndex (from 0); > 0 when it was stored.
HOTSYNC_IMPORT int HOTSYNC_CALL UserData_102(int nIndex, DWORD* pUserID);
// Ordinal 103: the user's name into pszName.
HOTSYNC_IMPORT int HOTSYNC_CALL UserData_103(DWORD userID, char* pszName, short* pnSize);
// Ordinal 104: the user's directory, relative to the root; > 0 on success, else an error.
HOTSYNC_IMPORT int HOTSYNC_CALL UserData_104(DWORD userID, char* pszDirectory, short* pnSize);
// Ordinal 105: the HotSync root directory; > 0 on success, else an error code.
HOTSYNC_IMPORT int HOTSYNC_CALL UserData_105(char* pszDirectory, short* pnSize);
// Ordinal 145: stores the ID of the user with this name; 0 when found, else an error code.
HOTSYNC_IMPORT int HOTSYNC_CALL UserData_145(const char* pszUserName, DWORD* pUserID);
}
