/*
 * Reads the file index of an entry and builds from it the name that a run would use.
 */
#include "tests/support/win32/NamedByIndex.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>

std::uint64_t FileIndexOf(const std::filesystem::path& entry) {
    // Backup semantics are what let CreateFileW open a folder; the share flags let others keep the
    // entry open meanwhile.
    const HANDLE h = ::CreateFileW(entry.wstring().c_str(), FILE_READ_ATTRIBUTES,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    BY_HANDLE_FILE_INFORMATION info{};
    const bool bRead = h != INVALID_HANDLE_VALUE && ::GetFileInformationByHandle(h, &info);
    if (h != INVALID_HANDLE_VALUE)
        ::CloseHandle(h);
    EXPECT_TRUE(bRead) << "no file index for " << entry.string();
    // A high half of 1 and a low half of 2 give 0x100000002.
    return (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
}

std::string TempEntryName(std::uint64_t uIndex) {
    // At most 10 + 16 + 4 characters and the final zero, 31 in all. Index 0x1a2b gives
    // ".QELPcopy-1a2b.tmp".
    char name[40];
    std::snprintf(name, sizeof name, ".QELPcopy-%llx.tmp", static_cast<unsigned long long>(uIndex));
    return name;
}

std::filesystem::path NameByOwnIndex(const std::filesystem::path& entry) {
    // The index is read before the rename, which stays within the folder.
    const std::filesystem::path named = entry.parent_path() / TempEntryName(FileIndexOf(entry));
    std::filesystem::rename(entry, named);
    return named;
}
