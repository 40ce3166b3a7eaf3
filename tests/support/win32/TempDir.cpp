/*
 * Makes a folder named after the process and a running number, and removes it with its tree at the
 * end.
 */
#include "tests/support/TempDir.h"

#include <windows.h>

#include <stdexcept>

TempDir::TempDir() {
    // Shared by all objects of the process, so two folders of one test get different numbers.
    static unsigned s_nFolder = 0;
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::filesystem::path candidate =
            base / ("qelp-test-" + std::to_string(::GetCurrentProcessId()) + "-" +
                    std::to_string(s_nFolder++));
        // Creation fails when the name exists, for instance left by an earlier process with the
        // same id; the next attempt takes the next number.
        if (::CreateDirectoryA(candidate.string().c_str(), nullptr)) {
            m_path = candidate;
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary folder");
}

TempDir::~TempDir() {
    std::error_code ec;
    // Files marked read-only cannot be deleted on Windows, so the attributes are reset before the
    // removal.
    for (auto it = std::filesystem::recursive_directory_iterator(m_path, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        ::SetFileAttributesA(it->path().string().c_str(), FILE_ATTRIBUTE_NORMAL);
    std::filesystem::remove_all(m_path, ec);
}
