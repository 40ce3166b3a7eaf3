#include "standin/FindRoot.h"

#include <cstdlib>

namespace standin {

namespace {

const char* Variable(const char* pszName) {
    const char* pszValue = std::getenv(pszName);
    return pszValue != nullptr && *pszValue != '\0' ? pszValue : nullptr;
}

} // namespace

// HOTSYNC_ROOT is kept byte for byte: ordinal 105 hands it back with or without its final
// separator, as the person who set it wrote it. Else the store is the user's own, below
// the local application data folder.
std::string FindRoot() {
    if (const char* pszRoot = Variable("HOTSYNC_ROOT"))
        return pszRoot;
    if (const char* pszData = Variable("LOCALAPPDATA"))
        return std::string(pszData) + "\\hotsync";
    return {};
}

} // namespace standin
