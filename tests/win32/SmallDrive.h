// A small file system of the machine's own mounted on a folder for one test, so that a
// Windows program under Wine meets a disk that fills. Mounting needs root.
#pragma once

#include <filesystem>
#include <string>

class SmallDrive {
public:
    // Mounts a tmpfs of nBytes on the folder, which is made first. Mounted() tells whether
    // that worked; Why() says why not.
    SmallDrive(const std::filesystem::path& folder, unsigned long long nBytes);
    ~SmallDrive();
    SmallDrive(const SmallDrive&) = delete;
    SmallDrive& operator=(const SmallDrive&) = delete;

    bool Mounted() const { return m_bMounted; }
    const std::string& Why() const { return m_why; }
    // The bytes still free there.
    unsigned long long Free() const;

private:
    std::filesystem::path m_folder;
    std::string m_unix;
    bool m_bMounted = false;
    std::string m_why;
};
