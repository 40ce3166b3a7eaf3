// Entries named as a run names its temporary entries: ".QELPcopy-", the entry's own file
// index in lower-case hexadecimal, ".tmp".
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

// The file index of the entry, a file or a folder; a test failure and 0 when it has none.
std::uint64_t FileIndexOf(const std::filesystem::path& entry);

// The name a run gives its entry of that file index.
std::string TempEntryName(std::uint64_t uIndex);

// Renames the entry in its folder to the name its own file index gives; its new path.
std::filesystem::path NameByOwnIndex(const std::filesystem::path& entry);
