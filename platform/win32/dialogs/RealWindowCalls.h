// The Windows backend talks to the real windows and files: SendMessageA, BringWindowToTop
// and CopyFileA must be the system's own here, never the layer's renames of them, which
// hand a call to the window model (platform/os/WinUser.h) or to the layer's copy
// (platform/os/WinBase.h). Every file of the backend includes this header first: the build
// fails when a rename is already in effect, and the rename headers fail it when they come
// after.
#pragma once

#if defined(SendMessageA) || defined(BringWindowToTop) || defined(CopyFileA)
#error "the Windows backend sees the layer's renames of system calls"
#endif

#define AFX_REAL_WINDOW_CALLS 1

#include <windows.h>
