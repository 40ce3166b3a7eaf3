// The hidden entries named after their own file system number, and the removal of those
// that a killed run left: on Windows the run's private folder of copies; on POSIX the copies
// of earlier versions, which a run still removes (its own copies are named after their run,
// platform/posix/RunNames.h, since such numbers change with a remount).
//
// An entry is named ".QELPcopy-<identity>.tmp", the identity in lower-case hexadecimal without
// leading zeros: the file system's own number for that very entry (the inode number on POSIX,
// the file index on Windows). An entry of such a name that is another file is no entry of this
// program's, whoever made it, and is never removed. A live run holds a lock on each of its
// entries from before the entry has its name until it is gone (an exclusive flock on POSIX;
// on Windows a handle that shares no deletion); the sweep must take that lock before it
// removes anything, so a run's entries are safe from every other run, whatever process
// numbers either can see.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

// Room for the longest name and its terminating zero.
constexpr std::size_t kTempNameSize = 32;

// Writes the entry's name for the identity into buffer; its length.
int FormatTempName(char (&buffer)[kTempNameSize], std::uint64_t uIdentity);

// The identity in a name FormatTempName makes; FALSE for any other name (another prefix or
// suffix, upper-case digits, leading zeros, more than 16 digits).
bool ParseTempName(const char* pszName, std::uint64_t& uIdentity);

// Whether this process has not swept the folder yet; from now on it has. Any thread.
bool IsNewFolderToSweep(const std::string& folder);

// Any thread, at the latest just before the run gives an entry a name in the folder: removes
// the folder's entries that killed runs left, once per folder and process. folder ends in its
// separator, or is empty for the current folder.
void RemoveAbandonedTempEntries(const std::string& folder);

// Each operating system's part of the sweep.
//
// Calls onName with each name in the folder; stops at the end or where it cannot be read.
void ForEachNameInFolder(const std::string& folder, const std::function<void(const char*)>& onName);
// Removes the folder's entry pszName when it is the one uIdentity names and its lock can be
// taken; leaves it as it is otherwise.
void RemoveTempEntryIfAbandoned(const std::string& folder, const char* pszName,
                                std::uint64_t uIdentity);
