/*
 * Mounts a tmpfs for the lifetime of an object, and keeps the reason as text when that fails
 * instead of throwing.
 */
#include "tests/support/TmpfsMount.h"

#include <cerrno>
#include <cstring>
#include <sys/mount.h>
#include <unistd.h>

TmpfsMount::TmpfsMount(std::string folder, unsigned long sizeBytes, bool bReadOnly)
    : m_folder(std::move(folder)) {
    if (::geteuid() != 0) {
        m_why = "mounting a file system needs root";
        return;
    }
    const std::string options = "size=" + std::to_string(sizeBytes);
    if (::mount("tmpfs", m_folder.c_str(), "tmpfs", bReadOnly ? MS_RDONLY : 0, options.c_str()) !=
        0) {
        m_why = "cannot mount a tmpfs on " + m_folder + ": " + std::strerror(errno);
        return;
    }
    // Set last, so that the destructor unmounts nothing this object did not mount.
    m_bMounted = true;
}

TmpfsMount::~TmpfsMount() {
    // MNT_DETACH takes the mount away even while something on it is still in use.
    if (m_bMounted)
        ::umount2(m_folder.c_str(), MNT_DETACH);
}
