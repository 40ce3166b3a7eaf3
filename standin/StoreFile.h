// One file of the store, opened without waiting and only when it is a regular file: a FIFO
// or a device at a store file's name makes that file unusable, never a call that hangs.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace standin {

// What tells one state of a file from another: which file the name leads to, its size and
// its times. Two stamps of a file are equal only while nothing has changed it, except that
// a change within one tick of the file system's clock keeps the times; bSettled says that
// the stamp was taken after that tick, so that any later change does show.
struct FileStamp {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modified = 0; // nanoseconds
    std::int64_t changed = 0;  // nanoseconds; the time of the last change of any kind
    bool bSettled = false;

    bool operator==(const FileStamp&) const = default;
};

// The stamp of the file the path names now, without opening it; empty when it is missing
// or not a regular file.
std::optional<FileStamp> StampFile(const std::filesystem::path& path);

class StoreFile {
public:
    enum class Access {
        kRead,   // reading only
        kAppend, // writing at the end only, creating the file when missing
        kUpdate, // reading, and writing at the end, creating the file when missing
    };

    // Opens the file; empty when it cannot be opened or is not a regular file.
    static std::optional<StoreFile> Open(const std::filesystem::path& path, Access access);

    StoreFile(StoreFile&& other) noexcept;
    StoreFile& operator=(StoreFile&& other) noexcept;
    StoreFile(const StoreFile&) = delete;
    StoreFile& operator=(const StoreFile&) = delete;
    ~StoreFile();

    // Waits until no other process holds the file's lock and takes it; it is let go when
    // the file is closed. False when it cannot be taken.
    bool Lock();
    // The whole file from its start; empty when it cannot be read.
    std::optional<std::string> ReadAll();
    // Writes the text at the end in one write, so that the lines of two processes that
    // append at once do not run into each other; false when not all of it was written.
    bool Append(std::string_view text);
    // Closes the file; false when the system reports that what was written was lost.
    bool Close();

private:
    explicit StoreFile(std::intptr_t handle) : m_handle(handle) {}

    static constexpr std::intptr_t kClosed = -1;
    std::intptr_t m_handle = kClosed; // the system's name for the open file
};

} // namespace standin
