// One file's copy in two halves: made whole on any thread, then put in place by the thread
// that shows and logs the files, in their order. CopyFileA is the two halves in a row; the
// data copy's workers make the first half ahead of the loop.
#pragma once

#include "platform/String.h"

#include <cstddef>
#include <functional>
#include <memory>

// What a made copy holds until it is placed or dropped (a descriptor, a temporary name);
// defined by each operating system's copy.
class CPreparedCopy;

// Drops a copy that was never placed: the target is untouched and nothing is left behind.
// Dropping what PlaceCopy left of a placed copy only lets go of what it held.
struct CPreparedCopyDrop {
    void operator()(CPreparedCopy* pCopy) const noexcept;
};
using PreparedCopyPtr = std::unique_ptr<CPreparedCopy, CPreparedCopyDrop>;

// Why a copy was not made or not placed. NoRoom and NoDescriptors are what copies made side
// by side take from each other (the disk's room or the user's quota, which includes a short
// write without an error; the process's descriptors or handles): the same copy made alone
// may succeed.
enum class CopyFailure { None, NoRoom, NoDescriptors, SourceChanged, Other };

// A made copy, or why there is none.
struct SMadeCopy {
    PreparedCopyPtr pCopy;
    CopyFailure failure = CopyFailure::None; // not None exactly when pCopy is null
};

// Any thread: a complete copy of strSource made for strTarget (flushed where the operating
// system's rules ask for it) without touching strTarget; without a copy when it cannot be
// made (the source cannot be read, is no regular file, or changed while it was read), and
// then the cause.
SMadeCopy PrepareCopy(const CString& strSource, const CString& strTarget,
                      BOOL bFailIfExists) noexcept;

// A thread that makes copies, once it has none left to make for now (last: the one it made
// last): puts the data of the copies made so far on the disk where the operating system does
// that more cheaply for many copies at once than for each, so that placing them seldom waits
// for it.
void SettleMadeCopies(const CPreparedCopy& last) noexcept;

// The placing thread: puts the copy in rCopy at its target's name; None when it is there.
// Otherwise an old target stays as it was and nothing of the copy is left. rCopy may be left
// holding what the placed copy still holds, for the caller to drop on any thread.
CopyFailure PlaceCopy(PreparedCopyPtr& rCopy) noexcept;

// The placing thread, once the copies into strFolder ("" or a folder ending in its separator)
// are placed: makes sure that the names they were placed under last through a power cut, as
// their data already did before they had them.
void CommitPlacedCopies(const CString& strFolder) noexcept;

// The placing thread, before the first of a run's copies into strFolder ("" or a folder
// ending in its separator) is placed: looks up the names the copies will be placed under,
// nameAt(i) for each i below nCount, on nThreads threads at once, where the file system
// then places them more cheaply, and stops early where the look-ups are slow (a network
// folder). Nothing on disk changes; nothing where looking up does not pay.
void LookUpTargets(const CString& strFolder, std::size_t nCount, unsigned nThreads,
                   const std::function<const char*(std::size_t)>& nameAt) noexcept;
