#include "platform/WinBase.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <utility>

// A copy is written into a hidden file of its own in the target's folder, flushed, and
// then put in place in one step; the target is never written into.
namespace {

constexpr char kTempPrefix[] = "~qelpcopy-";
constexpr char kTempSuffix[] = ".tmp";
constexpr DWORD kChunk = 256 * 1024;
constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN |
                                  FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE;

class CHandle {
public:
    explicit CHandle(HANDLE h) : m_h(h) {}
    CHandle(const CHandle&) = delete;
    CHandle& operator=(const CHandle&) = delete;
    ~CHandle() { Close(); }

    HANDLE Get() const { return m_h; }
    bool IsValid() const { return m_h != INVALID_HANDLE_VALUE; }
    // Closes now; FALSE when the file system reports a failure on closing.
    bool Close() {
        const HANDLE h = std::exchange(m_h, INVALID_HANDLE_VALUE);
        return h == INVALID_HANDLE_VALUE || ::CloseHandle(h) != 0;
    }

private:
    HANDLE m_h;
};

// The folder part of a path, up to and with its last separator; empty for none.
std::string FolderOf(std::string_view path) {
    const std::size_t slash = path.find_last_of("\\/:");
    return std::string(slash == std::string_view::npos ? std::string_view()
                                                       : path.substr(0, slash + 1));
}

// The process number in a name this copy makes ("~qelpcopy-PID-N.tmp"); 0 for any other name.
DWORD CopyProcessOf(std::string_view name) {
    if (!name.starts_with(kTempPrefix) || !name.ends_with(kTempSuffix))
        return 0;
    name.remove_prefix(sizeof kTempPrefix - 1);
    name.remove_suffix(sizeof kTempSuffix - 1);
    const std::size_t dash = name.find('-');
    if (dash == 0 || dash == std::string_view::npos || dash + 1 == name.size())
        return 0;
    DWORD nProcess = 0;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char ch = name[i];
        if (i == dash)
            continue;
        if (ch < '0' || ch > '9')
            return 0;
        if (i < dash)
            nProcess = nProcess * 10 + static_cast<DWORD>(ch - '0');
    }
    return nProcess;
}

bool IsRunning(DWORD nProcess) {
    HANDLE h = ::OpenProcess(SYNCHRONIZE, FALSE, nProcess);
    if (h == nullptr)
        return false;
    const bool bRunning = ::WaitForSingleObject(h, 0) == WAIT_TIMEOUT;
    ::CloseHandle(h);
    return bRunning;
}

bool RemoveFile(const std::string& path) {
    ::SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    return ::DeleteFileA(path.c_str()) != 0;
}

// Copies that a killed or crashed process left in the folder are removed, once per folder
// and process; a copy of a process still running is its own business.
void RemoveAbandonedCopies(const std::string& folder) {
    static std::mutex s_lock;
    static std::set<std::string> s_cleaned;
    {
        const std::lock_guard<std::mutex> hold(s_lock);
        if (!s_cleaned.insert(folder).second)
            return;
    }
    WIN32_FIND_DATAA data{};
    const std::string pattern = folder + kTempPrefix + "*" + kTempSuffix;
    HANDLE hFind = ::FindFirstFileA(pattern.c_str(), &data);
    if (hFind == INVALID_HANDLE_VALUE)
        return;
    do {
        const DWORD nProcess = CopyProcessOf(data.cFileName);
        if (nProcess != 0 && nProcess != ::GetCurrentProcessId() && !IsRunning(nProcess))
            RemoveFile(folder + data.cFileName);
    } while (::FindNextFileA(hFind, &data));
    ::FindClose(hFind);
}

// A new hidden file for the copy in the folder, opened for writing only by this process.
HANDLE CreateTemp(const std::string& folder, std::string& rTemp) {
    static LONG s_nCopies = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        char name[64];
        std::snprintf(name, sizeof name, "%s%lu-%ld%s", kTempPrefix, ::GetCurrentProcessId(),
                      ::InterlockedIncrement(&s_nCopies), kTempSuffix);
        rTemp = folder + name;
        HANDLE h = ::CreateFileA(rTemp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                 FILE_ATTRIBUTE_HIDDEN, nullptr);
        if (h != INVALID_HANDLE_VALUE || ::GetLastError() != ERROR_FILE_EXISTS)
            return h;
    }
    return INVALID_HANDLE_VALUE;
}

// Copies the size bytes the source had when it was opened; a source that shrinks meanwhile
// ends the copy where it ends.
bool Fill(HANDLE in, HANDLE out, std::uint64_t size) {
    const std::unique_ptr<char[]> buffer(new (std::nothrow) char[kChunk]);
    if (!buffer)
        return false;
    while (size > 0) {
        DWORD nRead = 0;
        if (!::ReadFile(in, buffer.get(), size < kChunk ? static_cast<DWORD>(size) : kChunk, &nRead,
                        nullptr))
            return false;
        if (nRead == 0)
            return true;
        DWORD nWritten = 0;
        if (!::WriteFile(out, buffer.get(), nRead, &nWritten, nullptr) || nWritten != nRead)
            return false;
        size -= nRead;
    }
    return true;
}

// The source's attributes and last-write time on the copy, in one call; the copy is no
// longer hidden then, unless the source is.
bool KeepAttributesAndTime(HANDLE out, const BY_HANDLE_FILE_INFORMATION& source) {
    FILE_BASIC_INFO basic{};
    basic.LastWriteTime.LowPart = source.ftLastWriteTime.dwLowDateTime;
    basic.LastWriteTime.HighPart = static_cast<LONG>(source.ftLastWriteTime.dwHighDateTime);
    const DWORD attributes = source.dwFileAttributes & kKeptAttributes;
    basic.FileAttributes = attributes != 0 ? attributes : FILE_ATTRIBUTE_NORMAL;
    return ::SetFileInformationByHandle(out, FileBasicInfo, &basic, sizeof basic) != 0;
}

// TRUE when the target names the very file the source is open as.
bool IsSameFile(const BY_HANDLE_FILE_INFORMATION& source, LPCSTR pszTarget) {
    CHandle target(::CreateFileA(pszTarget, 0,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    BY_HANDLE_FILE_INFORMATION info{};
    return target.IsValid() && ::GetFileInformationByHandle(target.Get(), &info) &&
           info.dwVolumeSerialNumber == source.dwVolumeSerialNumber &&
           info.nFileIndexHigh == source.nFileIndexHigh &&
           info.nFileIndexLow == source.nFileIndexLow;
}

} // namespace

// A target that already exists is not looked at first: the move replaces it in one step (or,
// with bFailIfExists, refuses to). Only when the move fails is the target asked whether it
// is the source itself, which stays as it is. Each call costs on a busy system, so the copy
// makes as few as it can.
BOOL AfxCopyFileA(LPCSTR lpExistingFileName, LPCSTR lpNewFileName, BOOL bFailIfExists) {
    if (lpExistingFileName == nullptr || lpNewFileName == nullptr || *lpNewFileName == '\0')
        return FALSE;
    CHandle in(::CreateFileA(lpExistingFileName, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                             nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!in.IsValid())
        return FALSE;
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(in.Get(), &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return FALSE;

    const std::string folder = FolderOf(lpNewFileName);
    RemoveAbandonedCopies(folder);
    std::string temp;
    CHandle out(CreateTemp(folder, temp));
    if (!out.IsValid())
        return FALSE;
    const std::uint64_t size =
        (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    const bool bWritten = Fill(in.Get(), out.Get(), size) && ::FlushFileBuffers(out.Get()) &&
                          KeepAttributesAndTime(out.Get(), info) && out.Close();
    if (bWritten &&
        ::MoveFileExA(temp.c_str(), lpNewFileName,
                      MOVEFILE_WRITE_THROUGH | (bFailIfExists ? 0 : MOVEFILE_REPLACE_EXISTING)))
        return TRUE;
    out.Close();
    RemoveFile(temp);
    return bWritten && !bFailIfExists && IsSameFile(info, lpNewFileName) ? TRUE : FALSE;
}
