/*
 * Writes and hashes large files in blocks of 1 MiB, so that memory use does not grow with the
 * file.
 */
#include "tests/support/PatternFile.h"

#include <fstream>
#include <vector>

std::uint64_t Hash(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> chunk(1 << 20);
    std::uint64_t hash = 14695981039346656037u;
    // The last block may be short: read then fails, but gcount is still above zero and its bytes
    // are hashed before the loop ends.
    while (in.read(chunk.data(), static_cast<std::streamsize>(chunk.size())) || in.gcount() > 0) {
        for (std::streamsize i = 0; i < in.gcount(); ++i)
            hash = (hash ^ static_cast<unsigned char>(chunk[static_cast<std::size_t>(i)])) *
                   1099511628211u;
    }
    return hash;
}

void WritePattern(const std::filesystem::path& path, std::uint64_t size, unsigned seed) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    std::vector<char> chunk(1 << 20);
    unsigned value = seed;
    // Whole blocks are written, hence the rule on size; value carries over, so the pattern does
    // not restart with each block.
    for (std::uint64_t done = 0; done < size; done += chunk.size()) {
        for (char& ch : chunk) {
            value = value * 1103515245u + 12345u;
            // The top byte is taken because the low bits of such a generator repeat after a few
            // steps.
            ch = static_cast<char>(value >> 24);
        }
        out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    }
}
