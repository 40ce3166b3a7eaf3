// The one way tests read, write and list files, whatever fixture they run in.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// The whole content of a file as bytes; empty when it cannot be read.
std::string ReadFile(const std::filesystem::path& path);
// Writes the bytes to a new file at the path, making its folders: what was there (a file, a
// link, a FIFO) is removed first, never written through. With a mode other than unknown the
// file gets that mode. A test failure when it cannot be written.
void WriteFile(const std::filesystem::path& path, std::string_view bytes,
               std::filesystem::perms mode = std::filesystem::perms::unknown);
// The names in the folder, sorted, without "." and "..".
std::vector<std::string> Names(const std::filesystem::path& folder);
