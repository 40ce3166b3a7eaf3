// Whether a user directory from the store stays inside the root.
#pragma once

#include <string_view>

namespace standin {

// True when the directory is not empty, holds no NUL, is relative (no leading "/" or "\",
// no drive letter) and has no ".." component, whichever of "/" and "\" separates them.
bool IsSafeDirectory(std::string_view directory);

} // namespace standin
