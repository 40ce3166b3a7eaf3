// Splits the text of a store file into lines.
#pragma once

#include <string_view>
#include <vector>

namespace standin {

// The lines of the text without their "\n" and without one trailing "\r"; a last line
// without a final newline is a line too, and text ending in "\n" has no empty line after it.
// A UTF-8 byte-order mark at the start of the text is no part of the first line.
std::vector<std::string_view> SplitLines(std::string_view text);

} // namespace standin
