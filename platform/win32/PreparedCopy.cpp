#include "platform/PreparedCopy.h"

#include "platform/win32/AnsiText.h"
#include "platform/win32/Handle.h"
#include "platform/win32/RunFolder.h"

#include <windows.h>

#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <utility>

// A copy is made whole in the run's private folder of the target's folder, flushed, and
// then moved over the target in one step. Paths are used in their extended-length wide
// form, so that only the target's own length limits a copy, and every name is the file's
// own. A target that another program holds open, so that it cannot be replaced, is
// written into from the complete copy, as the system's own copy does.
class CPreparedCopy {
public:
    std::wstring m_target;
    std::wstring m_copy;
    FILE_BASIC_INFO m_basic{};
    BOOL m_bFailIfExists = FALSE;
};

namespace {

constexpr DWORD kChunk = 256 * 1024;
constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN |
                                  FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE;

std::uint64_t SizeOf(const BY_HANDLE_FILE_INFORMATION& info) {
    return (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
}

// Copies size bytes; false when either file fails or the source ends before.
bool Fill(HANDLE in, HANDLE out, std::uint64_t size) {
    const DWORD nBuffer = size < kChunk ? static_cast<DWORD>(size) + 1 : kChunk;
    const std::unique_ptr<char[]> buffer(new (std::nothrow) char[nBuffer]);
    if (!buffer)
        return false;
    while (size > 0) {
        const DWORD nWanted = size < nBuffer ? static_cast<DWORD>(size) : nBuffer;
        DWORD nRead = 0;
        if (!::ReadFile(in, buffer.get(), nWanted, &nRead, nullptr) || nRead == 0)
            return false;
        DWORD nWritten = 0;
        if (!::WriteFile(out, buffer.get(), nRead, &nWritten, nullptr) || nWritten != nRead)
            return false;
        size -= nRead;
    }
    return true;
}

// The source's size and last-write time once more, after it was read: a source that
// another program changed meanwhile fails the copy.
bool Unchanged(HANDLE in, const BY_HANDLE_FILE_INFORMATION& before) {
    BY_HANDLE_FILE_INFORMATION after{};
    return ::GetFileInformationByHandle(in, &after) && SizeOf(after) == SizeOf(before) &&
           ::CompareFileTime(&after.ftLastWriteTime, &before.ftLastWriteTime) == 0;
}

FILE_BASIC_INFO BasicInfoOf(const BY_HANDLE_FILE_INFORMATION& source) {
    FILE_BASIC_INFO basic{};
    basic.LastWriteTime.LowPart = source.ftLastWriteTime.dwLowDateTime;
    basic.LastWriteTime.HighPart = static_cast<LONG>(source.ftLastWriteTime.dwHighDateTime);
    const DWORD attributes = source.dwFileAttributes & kKeptAttributes;
    basic.FileAttributes = attributes != 0 ? attributes : FILE_ATTRIBUTE_NORMAL;
    return basic;
}

bool RemoveCopy(const std::wstring& copy) {
    ::SetFileAttributesW(copy.c_str(), FILE_ATTRIBUTE_NORMAL);
    return ::DeleteFileW(copy.c_str()) != 0;
}

// The target cannot be replaced while another program holds it open without delete
// sharing; the system's copy then writes into it, and so does this one, from the whole
// flushed copy. Not crash-safe: a kill meanwhile leaves the target torn.
bool WriteInPlace(const CPreparedCopy& copy) {
    CHandle out(::CreateFileW(copy.m_target.c_str(), GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!out.IsValid())
        return false;
    CHandle in(::CreateFileW(copy.m_copy.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                             OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    BY_HANDLE_FILE_INFORMATION info{};
    if (!in.IsValid() || !::GetFileInformationByHandle(in.Get(), &info))
        return false;
    FILE_BASIC_INFO basic = copy.m_basic;
    return Fill(in.Get(), out.Get(), SizeOf(info)) && ::SetEndOfFile(out.Get()) &&
           ::SetFileInformationByHandle(out.Get(), FileBasicInfo, &basic, sizeof basic) &&
           ::FlushFileBuffers(out.Get()) && out.Close();
}

// Whether the call that just failed found no room on the disk; a user's quota is reported
// as the same.
BOOL NoRoom() {
    const DWORD dwError = ::GetLastError();
    return dwError == ERROR_DISK_FULL || dwError == ERROR_HANDLE_DISK_FULL ? TRUE : FALSE;
}

bool IsHeldOpen(DWORD dwError) {
    return dwError == ERROR_SHARING_VIOLATION || dwError == ERROR_ACCESS_DENIED ||
           dwError == ERROR_LOCK_VIOLATION;
}

} // namespace

void CPreparedCopyDrop::operator()(CPreparedCopy* pCopy) const noexcept {
    RemoveCopy(pCopy->m_copy);
    delete pCopy;
}

// The source is opened as the system's copy opens it, without write sharing, so that no
// other program writes it while it is read; what can still change it (a program that held
// it open for writing before) fails the copy by its size or time.
PreparedCopyPtr PrepareCopy(const CString& strSource, const CString& strTarget, BOOL bFailIfExists,
                            BOOL* pbNoRoom) {
    BOOL bIgnored = FALSE;
    BOOL& bNoRoom = pbNoRoom != nullptr ? *pbNoRoom : bIgnored;
    bNoRoom = FALSE;
    // A source found shorter than it was fails with no error of its own.
    ::SetLastError(ERROR_SUCCESS);
    try {
        const std::wstring source = AfxExtendedPath(strSource.View());
        std::wstring target = AfxExtendedPath(strTarget.View());
        if (source.empty() || target.empty())
            return nullptr;
        CHandle in(::CreateFileW(source.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                 OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
        BY_HANDLE_FILE_INFORMATION info{};
        if (!in.IsValid() || !::GetFileInformationByHandle(in.Get(), &info) ||
            (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
            return nullptr;
        const std::wstring folder = AfxRunFolderFor(target);
        if (folder.empty())
            return nullptr;
        PreparedCopyPtr pCopy(new CPreparedCopy{std::move(target), AfxNewCopyPath(folder),
                                                BasicInfoOf(info), bFailIfExists});
        CHandle out(::CreateFileW(pCopy->m_copy.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
        if (!out.IsValid()) {
            bNoRoom = NoRoom();
            delete pCopy.release();
            return nullptr;
        }
        if (!Fill(in.Get(), out.Get(), SizeOf(info))) {
            bNoRoom = NoRoom();
            return nullptr;
        }
        if (!Unchanged(in.Get(), info) ||
            !::SetFileInformationByHandle(out.Get(), FileBasicInfo, &pCopy->m_basic,
                                          sizeof pCopy->m_basic))
            return nullptr;
        if (!::FlushFileBuffers(out.Get()) || !out.Close()) {
            bNoRoom = NoRoom();
            return nullptr;
        }
        return pCopy;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

BOOL PlaceCopy(PreparedCopyPtr pCopy) {
    if (pCopy == nullptr)
        return FALSE;
    const DWORD dwFlags =
        MOVEFILE_WRITE_THROUGH | (pCopy->m_bFailIfExists ? 0 : MOVEFILE_REPLACE_EXISTING);
    if (::MoveFileExW(pCopy->m_copy.c_str(), pCopy->m_target.c_str(), dwFlags)) {
        delete pCopy.release();
        return TRUE;
    }
    return !pCopy->m_bFailIfExists && IsHeldOpen(::GetLastError()) && WriteInPlace(*pCopy) ? TRUE
                                                                                           : FALSE;
}
