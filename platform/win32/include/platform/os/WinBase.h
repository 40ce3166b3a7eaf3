// The operating system's file operations: the Windows headers' own, but for the whole-file
// copy, which is the layer's, so that it keeps the contract of platform/WinBase.h on every
// platform.
#pragma once

#ifdef AFX_REAL_WINDOW_CALLS
#error "the Windows backend must not see the layer's renames of system calls"
#endif

#include <windows.h>

extern "C" BOOL AfxCopyFileA(LPCSTR lpExistingFileName, LPCSTR lpNewFileName, BOOL bFailIfExists);
#define CopyFileA AfxCopyFileA
