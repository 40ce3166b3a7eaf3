/*
 * Reads and writes whole files in binary mode, so line endings and zero bytes reach the tests
 * unchanged.
 */
#include "tests/support/FileContent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void WriteFile(const fs::path& path, std::string_view bytes, fs::perms mode) {
    std::error_code ec;
    // An error here is not reported by itself; the write below then fails and is.
    if (path.has_parent_path())
        fs::create_directories(path.parent_path(), ec);
    fs::remove(path, ec);
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out.good()) {
            ADD_FAILURE() << "cannot write " << path;
            return;
        }
    }
    if (mode == fs::perms::unknown)
        return;
    // Set after creation, so the umask does not reduce the mode.
    fs::permissions(path, mode, ec);
    if (ec)
        ADD_FAILURE() << "cannot set the mode of " << path << ": " << ec.message();
}

std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // directory_iterator gives no fixed order, so sorting makes lists comparable.
    std::sort(names.begin(), names.end());
    return names;
}
