#include "standin/IsSafeDirectory.h"

namespace standin {

namespace {

bool IsSeparator(char c) {
    return c == '/' || c == '\\';
}

bool HasDriveLetter(std::string_view directory) {
    return directory.size() >= 2 && directory[1] == ':';
}

bool HasParentComponent(std::string_view directory) {
    std::size_t begin = 0;
    while (begin <= directory.size()) {
        std::size_t end = begin;
        while (end < directory.size() && !IsSeparator(directory[end]))
            ++end;
        if (directory.substr(begin, end - begin) == "..")
            return true;
        begin = end + 1;
    }
    return false;
}

} // namespace

// Both separators count because the same store is read by the Windows build, where a "\"
// climbs out of the root as well as a "/".
bool IsSafeDirectory(std::string_view directory) {
    if (directory.empty() || directory.find('\0') != std::string_view::npos)
        return false;
    if (IsSeparator(directory.front()) || HasDriveLetter(directory))
        return false;
    return !HasParentComponent(directory);
}

} // namespace standin
