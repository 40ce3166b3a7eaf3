// How the install aide takes a file for a user.
#pragma once

#include <filesystem>

namespace standin {

// Copies the file into the folder under its base name, replacing a file of that name.
// kAnswerOk when copied; kAnswerCannotCopy when the source is missing, not a regular file
// or unreadable; kAnswerCannotWrite when the copy cannot be written. A failed copy leaves
// the folder as it was.
int InstallFile(const std::filesystem::path& folder, const char* pszFilePath);

} // namespace standin
