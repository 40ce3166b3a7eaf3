// The binding of the manager's three libraries, made before the run calls any of them.
#pragma once

#include "platform/String.h"
#include "platform/Windows.h"

// Makes sure that UserData.dll, INSTAIDE.dll and HSAPI.dll and every operation the program
// calls in them are there; TRUE when they are, else FALSE with a message in strMessage
// that names the library, and the operation's ordinal when only that is missing.
BOOL BindHotSyncLibraries(CString& strMessage);
