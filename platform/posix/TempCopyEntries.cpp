#include "platform/TempCopies.h"

#include "platform/posix/Descriptor.h"

#include <dirent.h>
#include <sys/file.h>
#include <sys/stat.h>

void ForEachNameInFolder(const std::string& folder,
                         const std::function<void(const char*)>& onName) {
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr)
        return;
    while (const dirent* entry = ::readdir(dir))
        onName(entry->d_name);
    ::closedir(dir);
}

// Opened without following a link and without waiting for a FIFO's writer, so that no entry
// of the name is ever more than looked at unless it is the regular file its name gives the
// inode of. The lock is the live run's while it is there; once taken, the name still names
// this inode, since only this file's own copy gives its number to a name.
void RemoveTempEntryIfAbandoned(const std::string& folder, const char* pszName,
                                std::uint64_t uIdentity) {
    const std::string path = folder + pszName;
    const CDescriptor entry(
        OpenPath(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat st {};
    if (!entry.IsOpen() || ::fstat(entry.Get(), &st) != 0 || !S_ISREG(st.st_mode) ||
        st.st_ino != uIdentity || ::flock(entry.Get(), LOCK_EX | LOCK_NB) != 0)
        return;
    ::unlink(path.c_str());
}
