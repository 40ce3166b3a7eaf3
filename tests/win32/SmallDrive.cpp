/*
 * Mounts a tmpfs through the Unix shell and remembers whether that worked, so that the destructor
 * unmounts only what was mounted.
 */
#include "tests/win32/SmallDrive.h"

#include "tests/win32/UnixShell.h"

#include <windows.h>

namespace {

ULARGE_INTEGER TotalBytes(const std::filesystem::path& folder) {
    ULARGE_INTEGER total{};
    // A failed query counts as 0 bytes, which matches no real size asked for.
    if (!::GetDiskFreeSpaceExW(folder.wstring().c_str(), nullptr, &total, nullptr))
        total.QuadPart = 0;
    return total;
}

} // namespace

// The shell's exit status does not reach this process, so the mount is told by the size of
// the folder's file system.
SmallDrive::SmallDrive(const std::filesystem::path& folder, unsigned long long nBytes)
    : m_folder(folder) {
    std::filesystem::create_directories(folder);
    m_unix = UnixPath(folder);
    if (m_unix.empty()) {
        m_why = "Wine gives no Unix path for " + folder.string();
        return;
    }
    // tmpfs rounds its size up to whole pages, so nBytes must be a multiple of them: with
    // 4096-byte pages, 5000 becomes 8192 and the comparison fails.
    if (!RunUnixShell("[ \"$(id -u)\" = 0 ] && mount -t tmpfs -o size=" + std::to_string(nBytes) +
                      " tmpfs " + ShellQuoted(m_unix)) ||
        TotalBytes(folder).QuadPart != nBytes) {
        m_why = "cannot mount a tmpfs on " + m_unix + " (mounting needs root)";
        return;
    }
    m_bMounted = true;
}

SmallDrive::~SmallDrive() {
    // The lazy unmount (-l) detaches the folder even while a file in it is open.
    if (m_bMounted)
        RunUnixShell("umount -l " + ShellQuoted(m_unix));
}

unsigned long long SmallDrive::Free() const {
    ULARGE_INTEGER free{};
    // A result of 0 means a full disk or a failed query.
    return ::GetDiskFreeSpaceExW(m_folder.wstring().c_str(), &free, nullptr, nullptr)
               ? free.QuadPart
               : 0;
}
