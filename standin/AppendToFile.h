// Adds a line to a store file.
#pragma once

#include <filesystem>
#include <string_view>

namespace standin {

// Appends the text to the file in one write, creating the file when missing; false when it
// cannot be opened, is not a regular file or not all of the text was written.
bool AppendToFile(const std::filesystem::path& path, std::string_view text);

} // namespace standin
