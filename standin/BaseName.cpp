/*
 * Returns a view into the caller's path, valid only while those characters live.
 */
#include "standin/BaseName.h"

namespace standin {

std::string_view BaseName(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

} // namespace standin
