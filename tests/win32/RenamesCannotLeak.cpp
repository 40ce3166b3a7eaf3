// Compiled by the tests only to fail: the Windows backend with the layer's renames of
// system calls in view, included before it (RENAMES_FIRST) or after it.
#ifdef RENAMES_FIRST
#include "platform/WinUser.h"
#include "platform/win32/dialogs/Win32Backend.h"
#else
#include "platform/WinBase.h"
#include "platform/win32/dialogs/Win32Backend.h"
#endif
