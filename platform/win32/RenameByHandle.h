// A rename through a handle, so that the file or folder stays open, and in the hands of
// whoever opened it, from its old name to its new one.
#pragma once

#include <windows.h>

#include <string>

// Gives the entry open as hEntry (opened with the right to delete) the path, an
// extended-length one; an entry that has that path already is replaced only when bReplace
// is set. False, with the system's error, when it is not renamed.
bool AfxRenameByHandle(HANDLE hEntry, const std::wstring& path, bool bReplace) noexcept;
