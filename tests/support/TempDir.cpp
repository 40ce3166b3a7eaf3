/*
 * Makes a folder with a unique name and removes its whole tree at the end, even where a test has
 * changed permissions.
 */
#include "tests/support/TempDir.h"

#include <cstdlib>
#include <stdexcept>
#include <sys/stat.h>

TempDir::TempDir() {
    // mkdtemp replaces the X characters in place, so pattern holds the real name afterwards.
    std::string pattern = (std::filesystem::temp_directory_path() / "qelp-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot create a temporary folder");
    // Links are resolved, so that paths compare equal to those a program gets from its current
    // directory.
    m_path = std::filesystem::canonical(pattern);
}

TempDir::~TempDir() {
    std::error_code ec;
    // Tests take write or search permission away from folders: give it back first.
    for (auto it = std::filesystem::recursive_directory_iterator(
             m_path, std::filesystem::directory_options::skip_permission_denied, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        // The iterator enters a folder at the next increment, after this chmod has opened it.
        // Links are left out because chmod would follow them to a target outside the tree.
        if (it->is_directory(ec) && !it->is_symlink(ec))
            ::chmod(it->path().c_str(), 0700);
    }
    ::chmod(m_path.c_str(), 0700);
    std::filesystem::remove_all(m_path, ec);
}
