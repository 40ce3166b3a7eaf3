// File operations of the operating system.
//
// CopyFileA's contract, on every platform (this is its one description; how each system
// keeps it is in README, "How files are copied on Linux" and "On Windows"):
// - It copies the whole regular file lpExistingFileName (or the file a link there names),
//   read to its end, to lpNewFileName, with the source's last-write time and its attributes
//   (on POSIX its read, write and execute bits less the umask, never set-ID or sticky bits;
//   a file's holes stay holes).
// - The target has its name only once the copy's data is on the disk, and a file already
//   there is replaced in one step, so that whatever ends the process, a power cut too, the
//   target is the old file or the new one, whole, or absent where there was none. A symbolic
//   link at the target is replaced by the copy and what it names is not touched. The one
//   exception is a target that another program holds open so that it cannot be replaced
//   (Windows): it is written in place from the complete copy, and a kill while the old bytes
//   are written over leaves it part new and part old.
// - FALSE when the copy cannot be made (the source cannot be read, is no regular file, or
//   changed while it was copied; no room; no descriptor or handle), or when bFailIfExists is
//   TRUE and lpNewFileName exists; a file there is then left as it was. A file copied onto
//   itself stays as it is and gives TRUE.
// - Until it is placed a copy may have a hidden name in the target's folder; what a killed
//   process left so is removed by a later copy into that folder, never a live process's.
#pragma once

#include "platform/Windows.h"
#include "platform/os/WinBase.h"
