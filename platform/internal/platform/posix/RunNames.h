// The hidden names a process gives its copies in a folder, on POSIX, and the removal of those
// that a killed process left there.
//
// A process that needs hidden names in a folder first makes a lock file there,
// ".QELPcopy-<run>.lock" with <run> a random number in 16 lower-case hexadecimal digits, and
// holds an exclusive flock on it from before it gives its first name until its last one is
// gone, when it removes the lock file. Its copies are named ".QELPcopy-<run>-<n>.tmp", <n>
// counting up in hexadecimal; a name that is taken is passed over. Nothing in a name depends
// on the file system's own numbers, so that a remount or a file system that makes them up
// (FUSE, a network share) changes nothing: every later process that needs a name in the
// folder removes the entries of every run whose lock file it can lock, and the copies whose
// lock file is gone.
#pragma once

#include <memory>
#include <string>

class CRunLock;

// The folder's lock of this process, shared by its copies there; made (after the folder's
// abandoned entries are removed) when no copy of the process holds it. folder ends in "/"
// or is empty for the current folder. Null when no lock file can be made there.
std::shared_ptr<CRunLock> HoldRunLock(const std::string& folder);

// The next hidden name under the lock, a path in its folder; a name that turns out to be
// taken asks for the next one.
std::string NextRunName(CRunLock& lock);

// Removes the entries that killed processes left in the folder: those of every run whose
// lock file can be locked, and the copies of runs whose lock file is gone. Never anything of
// a live process's, nor anything not named as above. The same reading of the folder removes
// the abandoned copies that earlier versions named after their inode numbers
// (platform/TempCopies.h). Once per folder and process.
void RemoveAbandonedRuns(const std::string& folder);
