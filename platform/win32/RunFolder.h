// The run's private folder in a destination folder, where its copies are made before they
// are moved into place: empty at first, so that each new name is cheap to make. It is the
// run's temporary entry in that folder (platform/TempCopies.h): named by its own file index
// and held by the run without delete sharing, which is how another run tells it is alive.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

// The private folder for the folder that holds target (both extended-length paths), with
// its last separator; made on the first call for that folder, after the folders that
// killed runs left there are removed. Empty when it cannot be made. Any thread.
std::wstring AfxRunFolderFor(const std::wstring& target);

// A new path for a copy in a run's folder; the folder is the run's own, so no other file
// has it.
std::wstring AfxNewCopyPath(const std::wstring& folder);

// Whether name is one that AfxNewCopyPath gives: the only files a sweep removes from the
// folder of a run that was killed.
bool AfxIsCopyName(std::wstring_view name);

// How a run holds its folder and a sweep opens one it means to remove: with the right to
// delete it, which no other open shares, so that the two exclude each other. The run also
// renames its folder, marks it hidden and at its end removes it through its handle.
constexpr DWORD kRunFolderAccess = DELETE | FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES;
constexpr DWORD kRunFolderShare = FILE_SHARE_READ | FILE_SHARE_WRITE;
// Opens the folder itself, never what a link of that name leads to; INVALID_HANDLE_VALUE
// when it cannot be opened so.
HANDLE AfxOpenRunFolder(const std::wstring& folder, DWORD dwAccess, DWORD dwShare);
// Removes the file or folder open as hEntry (opened with the right to delete) when its last
// handle is closed; false, and it stays, when it is a folder that is not empty or a
// read-only file.
bool AfxRemoveWhenClosed(HANDLE hEntry);
