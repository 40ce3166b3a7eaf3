// The operating system's whole-file copy, with the linkage the Windows headers give it.
#pragma once

#include "platform/os/Windows.h"

// The contract is platform/WinBase.h's.
extern "C" BOOL CopyFileA(LPCSTR lpExistingFileName, LPCSTR lpNewFileName, BOOL bFailIfExists);
