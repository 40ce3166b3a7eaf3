// Names between the code page the system works in and the wide names the file system
// keeps. A name is shown in the code page without best fit, so that no character stands
// for another; a path is opened by its wide form, so that no path is limited by MAX_PATH.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

// The wide form of text in the ANSI code page; empty when it cannot be converted.
std::wstring AfxWiden(std::string_view text);

// The text in the ANSI code page, each character it lacks as "?", never a look-alike; true
// when that form converts back to exactly the same wide text.
bool AfxNarrow(std::wstring_view text, std::string& rOut);

// The full form of a path, resolved against the current folder, with its last component as
// given; rNameAt is where that component starts. Empty when it cannot be had.
std::wstring AfxFullPath(const std::wstring& path, std::size_t& rNameAt);

// The full extended-length form ("\\?\C:\...", "\\?\UNC\server\...") of a path given in
// the ANSI code page, resolved as AfxFullPath resolves it; empty when it cannot be had.
std::wstring AfxExtendedPath(std::string_view path);
// The same for a path given in its wide form.
std::wstring AfxExtendedForm(const std::wstring& path);
