// Copies made durable together, on POSIX: one sync of a file system puts on its disk the data
// of every copy written before the sync began, for the price of one journal commit, where a
// flush of each copy costs a commit each.
#pragma once

#include <cstdint>

// A worker, once a copy's data is written: the mark that a later sync must pass for the
// copy to be on the disk.
std::uint64_t DataSyncMark() noexcept;

// A worker, after each copy it made (fd: the copy): syncs the copy's file system once enough
// copies were made since the last sync began, so that the placing thread seldom has to.
void SyncDataNowAndThen(int fd) noexcept;

// The placing thread, before the copy open as fd is given a name: makes sure that a sync of
// its file system that began after uMark has ended, syncing now when none has; false when
// the sync fails (a disk that is full or failing), and errno says why.
bool SyncDataSince(int fd, std::uint64_t uMark) noexcept;
