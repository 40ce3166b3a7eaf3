// The name a file is installed under.
#pragma once

#include <string_view>

namespace standin {

// What follows the last "/" of the path (the whole path when it has none); empty when the
// path ends in "/".
std::string_view BaseName(std::string_view path);

} // namespace standin
