// Large files whose every offset differs, and a hash that tells two of them or a mix apart.
#pragma once

#include <cstdint>
#include <filesystem>

// Writes size bytes (a multiple of 1 MiB) of a pattern that depends on the seed.
void WritePattern(const std::filesystem::path& path, std::uint64_t size, unsigned seed);
// A hash of the file's bytes.
std::uint64_t Hash(const std::filesystem::path& path);
