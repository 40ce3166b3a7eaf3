#include "platform/TempCopies.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <set>

namespace {

constexpr char kPrefix[] = ".QELPcopy-";
constexpr char kSuffix[] = ".tmp";

} // namespace

bool IsNewFolderToSweep(const std::string& folder) {
    static std::mutex s_mutex;
    static std::set<std::string> s_swept;
    const std::lock_guard<std::mutex> lock(s_mutex);
    return s_swept.insert(folder).second;
}

int FormatTempName(char (&buffer)[kTempNameSize], std::uint64_t uIdentity) {
    return std::snprintf(buffer, sizeof buffer, "%s%" PRIx64 "%s", kPrefix, uIdentity, kSuffix);
}

// Made again from the number read, the name must come out the same, which refuses every
// spelling of a number that FormatTempName does not make (signs, spaces, "0x", leading zeros,
// upper case, a number too large).
bool ParseTempName(const char* pszName, std::uint64_t& uIdentity) {
    constexpr std::size_t kPrefixLength = sizeof kPrefix - 1;
    if (std::strncmp(pszName, kPrefix, kPrefixLength) != 0)
        return false;
    const std::uint64_t uValue = std::strtoull(pszName + kPrefixLength, nullptr, 16);
    char made[kTempNameSize];
    if (FormatTempName(made, uValue) <= 0 || std::strcmp(made, pszName) != 0)
        return false;
    uIdentity = uValue;
    return true;
}

void RemoveAbandonedTempEntries(const std::string& folder) {
    try {
        if (!IsNewFolderToSweep(folder))
            return;
        ForEachNameInFolder(folder, [&](const char* pszName) {
            std::uint64_t uIdentity = 0;
            if (ParseTempName(pszName, uIdentity))
                RemoveTempEntryIfAbandoned(folder, pszName, uIdentity);
        });
    } catch (const std::bad_alloc&) {
        // A sweep that cannot be made now is made by a later run.
    }
}
