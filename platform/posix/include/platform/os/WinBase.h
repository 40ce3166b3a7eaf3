// The operating system's whole-file copy, with the linkage the Windows headers give it.
#pragma once

#include "platform/os/Windows.h"

// Copies the whole regular file lpExistingFileName (or the file a link there names) to
// lpNewFileName, read to its end and with its holes kept, with its modification time and
// its read, write and execute bits less the umask (never set-ID or sticky bits); a file
// already there is replaced in one step, and after a power cut it is the old file or the new
// one. FALSE when the copy cannot be made, when the source's size or modification time
// changed while it was copied, or when bFailIfExists is TRUE and lpNewFileName exists; a file
// there is then left as it was. A file copied onto itself stays as it is and gives TRUE. A
// replacement, and any copy where the file system has no unnamed files, has a hidden name
// ".QELPcopy-INODE.tmp" (hexadecimal) until done, locked while its process lives; such a file
// left by a process that was killed is removed by the next process that makes one in that
// folder.
extern "C" BOOL CopyFileA(LPCSTR lpExistingFileName, LPCSTR lpNewFileName, BOOL bFailIfExists);
