#include "standin/BaseName.h"

namespace standin {

// Both separators end a folder name here.
std::string_view BaseName(std::string_view path) {
    const std::size_t slash = path.find_last_of("\\/");
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

} // namespace standin
