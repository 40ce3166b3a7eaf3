// INSTAIDE.dll: the install aide, which takes application files for a user.
#pragma once

#include "platform/HotSyncImport.h"

extern "C" {

// Ordinal 103: hands one file to the install aide for the user. 0 when accepted; -512 asks
// for ordinal 106 and one more try; anything else is a refusal.
HOTSYNC_IMPORT int HOTSYNC_CALL INSTAIDE_103(const char* pszUserName, const char* pszFilePath);
// Ordinal 106: the install aide's second operation, called after -512 from ordinal 103.
HOTSYNC_IMPORT int HOTSYNC_CALL INSTAIDE_106(const char* pszUserName, const char* pszFilePath);
}

// The answer of ordinal 103 that asks for ordinal 106 and one more try.
inline constexpr int INSTAIDE_RETRY_AFTER_106 = -512;
