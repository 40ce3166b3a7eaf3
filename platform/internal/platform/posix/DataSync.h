// Copies made durable together, on POSIX: one sync of a file system puts on its disk the data
// of every copy written before the sync began, for the price of one journal commit, where a
// flush of each copy costs a commit each.
#pragma once

#include <cstdint>

// A worker, once a copy's data is written: the mark that a later sync must pass for the
// copy to be on the disk.
std::uint64_t DataSyncMark() noexcept;

// A worker, after each unnamed copy it made (fd): starts the copy's write-back, and syncs its
// file system once enough copies were made since the last sync began, so that the placing
// thread seldom has to.
void NoteUnsyncedCopy(int fd) noexcept;

// A worker with no copy left to make for now (fd: the one it made last): syncs the file
// system of the copies noted since the last sync began, if there are any.
void SyncNotedCopies(int fd) noexcept;

// The placing thread, before the copy open as fd is given a name: makes sure that a sync of
// its file system that began after uMark has ended, syncing itself when none has (for a copy
// bMadeElsewhere, by a worker, after a while of waiting for the workers' sync); false when
// the sync fails (a disk that is full or failing), and errno says why.
bool SyncDataSince(int fd, std::uint64_t uMark, bool bMadeElsewhere) noexcept;
