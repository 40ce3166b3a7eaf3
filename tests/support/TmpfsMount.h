// A small tmpfs mounted on a folder for one test, unmounted when the test is done, so that
// a full or read-only file system can be had on purpose. Mounting needs root.
#pragma once

#include <string>

class TmpfsMount {
public:
    // Mounts a tmpfs of at most sizeBytes on the folder (which must exist), read-only when
    // bReadOnly. Mounted() tells whether that worked; Why() says why not.
    TmpfsMount(std::string folder, unsigned long sizeBytes, bool bReadOnly = false);
    ~TmpfsMount();
    TmpfsMount(const TmpfsMount&) = delete;
    TmpfsMount& operator=(const TmpfsMount&) = delete;

    bool Mounted() const { return m_bMounted; }
    const std::string& Why() const { return m_why; }

private:
    std::string m_folder;
    bool m_bMounted = false;
    std::string m_why;
};
