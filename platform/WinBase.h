// File operations of the operating system.
#pragma once

#include "platform/Windows.h"

// Copies the whole regular file lpExistingFileName (or the file a link there names) to
// lpNewFileName with its permission bits and modification time, replacing a file already
// there in one step. FALSE when the copy cannot be made, or when bFailIfExists is TRUE and
// lpNewFileName exists; a file there is then left as it was. A file copied onto itself
// stays as it is and gives TRUE. Where the file system has no unnamed files the copy is
// written under a hidden name first; such a file left by a process that was killed is
// removed by the next copy of another process into that folder.
BOOL CopyFileA(LPCSTR lpExistingFileName, LPCSTR lpNewFileName, BOOL bFailIfExists);
