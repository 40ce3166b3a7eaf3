// Reads a whole store file.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace standin {

// The file's bytes; empty when it is missing, not a regular file or cannot be read.
std::optional<std::string> ReadFileText(const std::filesystem::path& path);

} // namespace standin
