// Adds a line to a store file.
#pragma once

#include <filesystem>
#include <string_view>

namespace standin {

// Appends the text to the file, creating it when missing; false when it cannot be opened
// or not all of the text was written.
bool AppendToFile(const std::filesystem::path& path, std::string_view text);

} // namespace standin
