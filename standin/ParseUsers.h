// Reads the store's users file: one user a line, "ID<TAB>DIRECTORY<TAB>NAME".
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace standin {

struct User {
    std::uint32_t id = 0;
    std::string directory; // relative to the root, as written
    std::string name;      // everything after the second tab
};

// One line of the users file that names a user, well-formed or not.
struct UserSlot {
    std::size_t lineNumber = 0; // counting from 1
    std::optional<User> user;   // empty for a malformed line
    // The ID the line starts with, malformed or not: the text before its first tab (or the
    // whole line) as a decimal 32-bit unsigned number; empty when it is none.
    std::optional<std::uint32_t> id;
};

// The user slots in the order of their lines. Blank lines (nothing but blanks and tabs) and
// lines starting with "#" are no slots. A line whose ID is not a decimal 32-bit unsigned
// number, whose DIRECTORY is empty or leaves the root, whose NAME is empty, or that holds a
// NUL, is a slot without a user. A byte-order mark before the first line is no part of it.
// Never fails, whatever the bytes.
std::vector<UserSlot> ParseUsers(std::string_view text);

} // namespace standin
