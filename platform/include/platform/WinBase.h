// File operations of the operating system.
//
// CopyFileA copies the whole regular file lpExistingFileName (or the file a link there
// names) to lpNewFileName with its attributes or permission bits and its last-write time,
// replacing a file already there in one step, and only once the copy's data is on the disk
// (a symbolic link there is replaced, not followed). FALSE when the copy cannot be made, or when
// bFailIfExists is TRUE and lpNewFileName exists; a file there is then left as it was. A
// file copied onto itself stays as it is and gives TRUE. Where the file system has no
// unnamed files the copy is written under a hidden name first; such a file left by a
// process that was killed is removed by a later copy into that folder.
#pragma once

#include "platform/Windows.h"
#include "platform/os/WinBase.h"
