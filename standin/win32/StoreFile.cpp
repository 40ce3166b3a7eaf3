#include "standin/StoreFile.h"

#include <windows.h>

#include <algorithm>
#include <utility>

namespace standin {

namespace {

constexpr std::int64_t kNanosecondsPerTick = 100; // a FILETIME counts 100 ns ticks
constexpr std::int64_t kNanosecondsPerSecond = 1000000000;

std::int64_t Nanoseconds(const FILETIME& time) {
    const auto ticks = (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    return static_cast<std::int64_t>(ticks) * kNanosecondsPerTick;
}

HANDLE HandleOf(std::intptr_t handle) {
    return reinterpret_cast<HANDLE>(handle);
}

// A file system that keeps whole seconds (or two, as FAT does) repeats a time for that
// long; the others keep it to the tick.
std::int64_t TimeStepOf(std::int64_t modified) {
    return modified % kNanosecondsPerSecond == 0 ? 3 * kNanosecondsPerSecond
                                                 : kNanosecondsPerSecond / 10;
}

DWORD DesiredAccess(StoreFile::Access access) {
    switch (access) {
    case StoreFile::Access::kRead:
        return GENERIC_READ;
    case StoreFile::Access::kAppend:
        return FILE_APPEND_DATA;
    case StoreFile::Access::kUpdate:
        return GENERIC_READ | FILE_APPEND_DATA;
    }
    return GENERIC_READ;
}

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Locks on Windows keep other processes from reading and writing the bytes they cover;
// the store's lock only orders its writers, so it covers one byte far past any content.
constexpr DWORD kLockOffsetHigh = 0x7FFFFFFF;

} // namespace

// The clock is read before the file, so that a change after this is a change after now.
std::optional<FileStamp> StampFile(const std::filesystem::path& path) {
    FILETIME now{};
    ::GetSystemTimeAsFileTime(&now);
    const HANDLE h = ::CreateFileA(path.string().c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                                   FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info{};
    const bool bRead = ::GetFileInformationByHandle(h, &info) != 0;
    ::CloseHandle(h);
    if (!bRead || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return std::nullopt;
    FileStamp stamp;
    stamp.device = info.dwVolumeSerialNumber;
    stamp.inode = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    stamp.size = static_cast<std::int64_t>((static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) |
                                           info.nFileSizeLow);
    stamp.modified = Nanoseconds(info.ftLastWriteTime);
    stamp.changed = std::max(stamp.modified, Nanoseconds(info.ftCreationTime));
    stamp.bSettled = stamp.changed < Nanoseconds(now) - TimeStepOf(stamp.modified);
    return stamp;
}

std::optional<StoreFile> StoreFile::Open(const std::filesystem::path& path, Access access) {
    const DWORD disposition = access == Access::kRead ? OPEN_EXISTING : OPEN_ALWAYS;
    const HANDLE h = ::CreateFileA(path.string().c_str(), DesiredAccess(access), kShareAll, nullptr,
                                   disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return std::nullopt;
    StoreFile file(reinterpret_cast<std::intptr_t>(h));
    if (::GetFileType(h) != FILE_TYPE_DISK)
        return std::nullopt;
    return file;
}

bool StoreFile::Lock() {
    OVERLAPPED where{};
    where.OffsetHigh = kLockOffsetHigh;
    return ::LockFileEx(HandleOf(m_handle), LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &where) != 0;
}

// Read to the end of the data rather than to the size the file had when opened: it may
// grow meanwhile.
std::optional<std::string> StoreFile::ReadAll() {
    std::string text;
    char buffer[65536];
    for (std::uint64_t offset = 0;;) {
        OVERLAPPED where{};
        where.Offset = static_cast<DWORD>(offset);
        where.OffsetHigh = static_cast<DWORD>(offset >> 32);
        DWORD nRead = 0;
        if (!::ReadFile(HandleOf(m_handle), buffer, sizeof buffer, &nRead, &where)) {
            if (::GetLastError() == ERROR_HANDLE_EOF)
                return text;
            return std::nullopt;
        }
        if (nRead == 0)
            return text;
        text.append(buffer, nRead);
        offset += nRead;
    }
}

bool StoreFile::Append(std::string_view text) {
    while (!text.empty()) {
        DWORD nWritten = 0;
        if (!::WriteFile(HandleOf(m_handle), text.data(), static_cast<DWORD>(text.size()),
                         &nWritten, nullptr) ||
            nWritten == 0)
            return false;
        text.remove_prefix(nWritten);
    }
    return true;
}

bool StoreFile::Close() {
    if (m_handle == kClosed)
        return true;
    return ::CloseHandle(HandleOf(std::exchange(m_handle, kClosed))) != 0;
}

} // namespace standin
