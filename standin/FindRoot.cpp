#include "standin/FindRoot.h"

#include <cstdlib>
#include <filesystem>

namespace standin {

namespace {

const char* Variable(const char* pszName) {
    const char* pszValue = std::getenv(pszName);
    return pszValue != nullptr && *pszValue != '\0' ? pszValue : nullptr;
}

} // namespace

// HOTSYNC_ROOT is kept byte for byte: ordinal 105 hands it back with or without its final
// "/", as the person who set it wrote it.
std::string FindRoot() {
    if (const char* pszRoot = Variable("HOTSYNC_ROOT"))
        return pszRoot;
    // A relative XDG_DATA_HOME is invalid and is to be ignored, like an unset one.
    if (const char* pszData = Variable("XDG_DATA_HOME"); pszData != nullptr && *pszData == '/')
        return (std::filesystem::path(pszData) / "hotsync").string();
    if (const char* pszHome = Variable("HOME"))
        return (std::filesystem::path(pszHome) / ".local/share/hotsync").string();
    return {};
}

} // namespace standin
