#include "platform/PreparedCopy.h"

#include "platform/win32/AnsiText.h"
#include "platform/win32/Handle.h"
#include "platform/win32/RenameByHandle.h"
#include "platform/win32/RunFolder.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <utility>

// A copy is made whole in the run's private folder of the target's folder, flushed, and
// then moved over the target in one step, so that a target has its data on the disk before
// it has its name. Paths are used in their extended-length wide
// form, so that only the target's own length limits a copy, and every name is the file's
// own. A target that another program holds open, so that it cannot be replaced, is
// written into from the complete copy, as the system's own copy does.
//
// Each source and each copy is opened once, and the copy stays open until it is placed or
// dropped: it is renamed, read back or removed through its handle. Under Wine every open by
// path is a look-up of each folder on the way and a request to the wineserver, and the
// file information that names the volume a round trip to another process, so the copy asks
// a handle only for the times, attributes and size it needs.
class CPreparedCopy {
public:
    CPreparedCopy(std::wstring target, HANDLE hCopy, const FILE_BASIC_INFO& basic,
                  BOOL bFailIfExists)
        : m_target(std::move(target)), m_copy(hCopy), m_basic(basic),
          m_bFailIfExists(bFailIfExists) {}

    std::wstring m_target;
    CHandle m_copy;
    FILE_BASIC_INFO m_basic;
    BOOL m_bFailIfExists;
};

namespace {

constexpr DWORD kChunk = 256 * 1024;
constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN |
                                  FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE;

// What the changed-source check compares, and what the copy takes from its source.
struct SSourceState {
    FILE_BASIC_INFO basic;
    FILE_STANDARD_INFO standard;
};

bool StateOf(HANDLE hFile, SSourceState& rState) {
    return ::GetFileInformationByHandleEx(hFile, FileBasicInfo, &rState.basic,
                                          sizeof rState.basic) &&
           ::GetFileInformationByHandleEx(hFile, FileStandardInfo, &rState.standard,
                                          sizeof rState.standard);
}

std::uint64_t SizeOf(const SSourceState& state) {
    return static_cast<std::uint64_t>(state.standard.EndOfFile.QuadPart);
}

// Why the call that just failed failed: no room on the disk (a user's quota is reported as
// the same), or no handle left.
CopyFailure FailureOfCall() {
    switch (::GetLastError()) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return CopyFailure::NoRoom;
    case ERROR_TOO_MANY_OPEN_FILES:
    case ERROR_NO_SYSTEM_RESOURCES:
        return CopyFailure::NoDescriptors;
    default:
        return CopyFailure::Other;
    }
}

// Copies size bytes from where each file stands. A write that takes fewer bytes than it was
// given, without an error, is a full disk: that is how Wine reports one.
CopyFailure Fill(HANDLE in, HANDLE out, std::uint64_t size) {
    const DWORD nBuffer = size < kChunk ? static_cast<DWORD>(size) + 1 : kChunk;
    const std::unique_ptr<char[]> buffer(new (std::nothrow) char[nBuffer]);
    if (!buffer)
        return CopyFailure::Other;
    while (size > 0) {
        const DWORD nWanted = size < nBuffer ? static_cast<DWORD>(size) : nBuffer;
        DWORD nRead = 0;
        if (!::ReadFile(in, buffer.get(), nWanted, &nRead, nullptr))
            return FailureOfCall();
        if (nRead == 0)
            return CopyFailure::SourceChanged; // shorter than it was
        DWORD nWritten = 0;
        if (!::WriteFile(out, buffer.get(), nRead, &nWritten, nullptr))
            return FailureOfCall();
        if (nWritten != nRead)
            return CopyFailure::NoRoom;
        size -= nRead;
    }
    return CopyFailure::None;
}

bool SeekTo(HANDLE hFile, std::uint64_t offset) {
    LARGE_INTEGER position{};
    position.QuadPart = static_cast<LONGLONG>(offset);
    return ::SetFilePointerEx(hFile, position, nullptr, FILE_BEGIN) != 0;
}

bool SizeOf(HANDLE hFile, std::uint64_t& rSize) {
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(hFile, &size))
        return false;
    rSize = static_cast<std::uint64_t>(size.QuadPart);
    return true;
}

// The source's size and last-write time once more, after it was read: a source that
// another program changed meanwhile fails the copy.
CopyFailure ChangeOf(HANDLE in, const SSourceState& before) {
    SSourceState after{};
    if (!StateOf(in, after))
        return FailureOfCall();
    return SizeOf(after) == SizeOf(before) &&
                   after.basic.LastWriteTime.QuadPart == before.basic.LastWriteTime.QuadPart
               ? CopyFailure::None
               : CopyFailure::SourceChanged;
}

// Only the last-write time and the attributes pass to the copy; the other times stay the
// copy's own (a zero time is one that is not set).
FILE_BASIC_INFO BasicInfoOf(const SSourceState& source) {
    FILE_BASIC_INFO basic{};
    basic.LastWriteTime = source.basic.LastWriteTime;
    const DWORD attributes = source.basic.FileAttributes & kKeptAttributes;
    basic.FileAttributes = attributes != 0 ? attributes : FILE_ATTRIBUTE_NORMAL;
    return basic;
}

// A read-only file cannot be marked for removal, so the attribute goes first.
void RemoveCopy(HANDLE hCopy) {
    FILE_BASIC_INFO normal{};
    normal.FileAttributes = FILE_ATTRIBUTE_NORMAL;
    ::SetFileInformationByHandle(hCopy, FileBasicInfo, &normal, sizeof normal);
    AfxRemoveWhenClosed(hCopy);
}

// The path the open file has once every link on the way is followed; empty when none.
std::wstring FinalPathOf(HANDLE hFile) {
    std::wstring path(MAX_PATH, L'\0');
    for (int attempt = 0; attempt < 2; ++attempt) {
        const DWORD nPath =
            ::GetFinalPathNameByHandleW(hFile, path.data(), static_cast<DWORD>(path.size()), 0);
        if (nPath == 0)
            return {};
        if (nPath < path.size()) {
            path.resize(nPath);
            return path;
        }
        path.resize(nPath);
    }
    return {};
}

// Whether the file open as hFile is the entry that has the target's name, not a file that a
// link of that name leads to. Wine follows the links of the file system below a drive in
// every call and refuses to replace such a link while another program holds the file it
// leads to without delete sharing, which would otherwise end in writing through the link.
bool IsTargetItself(HANDLE hFile, const std::wstring& target) {
    const std::size_t slash = target.find_last_of(L'\\');
    const CHandle folder(::CreateFileW(target.substr(0, slash).c_str(), FILE_READ_ATTRIBUTES,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                       nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS,
                                       nullptr));
    std::wstring expected = folder.IsValid() ? FinalPathOf(folder.Get()) : std::wstring();
    if (expected.empty())
        return false;
    if (expected.back() != L'\\')
        expected += L'\\';
    expected.append(target, slash + 1);
    const std::wstring actual = FinalPathOf(hFile);
    return ::CompareStringOrdinal(actual.c_str(), static_cast<int>(actual.size()), expected.c_str(),
                                  static_cast<int>(expected.size()), TRUE) == CSTR_EQUAL;
}

// The target cannot be replaced while another program holds it open without delete
// sharing; the system's copy then writes into it, and so does this one, from the whole
// flushed copy. What can fail for want of room, or because the holder has the file mapped,
// is done before an old byte is written over, and undone on failure: a longer copy first
// writes the part beyond the old end (the old file's length and times are restored when the
// disk fills), a shorter one first cuts the target to its length (refused while it is
// mapped). Only then are the old bytes written over, where no room is taken; a kill or a
// power cut meanwhile leaves the target torn. A link at the target is never written through.
CopyFailure WriteInPlace(const CPreparedCopy& copy) {
    CHandle out(::CreateFileW(copy.m_target.c_str(), GENERIC_WRITE | FILE_READ_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!out.IsValid())
        return FailureOfCall();
    if (!IsTargetItself(out.Get(), copy.m_target))
        return CopyFailure::Other;
    const HANDLE in = copy.m_copy.Get();
    std::uint64_t nNew = 0;
    std::uint64_t nOld = 0;
    FILE_BASIC_INFO old{};
    if (!SizeOf(in, nNew) || !SizeOf(out.Get(), nOld) ||
        !::GetFileInformationByHandleEx(out.Get(), FileBasicInfo, &old, sizeof old))
        return FailureOfCall();
    if (nNew > nOld) {
        if (!SeekTo(in, nOld) || !SeekTo(out.Get(), nOld))
            return FailureOfCall();
        const CopyFailure failure = Fill(in, out.Get(), nNew - nOld);
        if (failure != CopyFailure::None) {
            SeekTo(out.Get(), nOld);
            ::SetEndOfFile(out.Get());
            ::SetFileInformationByHandle(out.Get(), FileBasicInfo, &old, sizeof old);
            return failure;
        }
    } else if (nNew < nOld && (!SeekTo(out.Get(), nNew) || !::SetEndOfFile(out.Get()))) {
        return FailureOfCall();
    }
    if (!SeekTo(in, 0) || !SeekTo(out.Get(), 0))
        return FailureOfCall();
    if (const CopyFailure failure = Fill(in, out.Get(), std::min(nNew, nOld));
        failure != CopyFailure::None)
        return failure;
    FILE_BASIC_INFO basic = copy.m_basic;
    return ::SetFileInformationByHandle(out.Get(), FileBasicInfo, &basic, sizeof basic) &&
                   ::FlushFileBuffers(out.Get()) && out.Close()
               ? CopyFailure::None
               : FailureOfCall();
}

bool IsHeldOpen(DWORD dwError) {
    return dwError == ERROR_SHARING_VIOLATION || dwError == ERROR_ACCESS_DENIED ||
           dwError == ERROR_LOCK_VIOLATION;
}

} // namespace

void CPreparedCopyDrop::operator()(CPreparedCopy* pCopy) const noexcept {
    RemoveCopy(pCopy->m_copy.Get());
    delete pCopy;
}

// The source is opened as the system's copy opens it, without write sharing, so that no
// other program writes it while it is read; what can still change it (under Wine a program
// of the machine's own, which Wine's sharing does not bind) fails the copy by its size or
// time. The copy is shared as the
// system's move shares the file it moves: once renamed, the copy is the target, still open
// for a moment, and another run placing the same file meanwhile, refused the replacement of
// an open file, must be able to write into it in place.
SMadeCopy PrepareCopy(const CString& strSource, const CString& strTarget,
                      BOOL bFailIfExists) noexcept {
    // A step that fails with no error of its own is no want of room or handles. Under Wine
    // any call on a handle may fail for want of a descriptor, which it fetches from the
    // wineserver, so each failing call gives its own cause.
    ::SetLastError(ERROR_SUCCESS);
    try {
        const std::wstring source = AfxExtendedPath(strSource.View());
        std::wstring target = AfxExtendedPath(strTarget.View());
        if (source.empty() || target.empty())
            return {nullptr, CopyFailure::Other};
        CHandle in(::CreateFileW(source.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                 OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
        if (!in.IsValid())
            return {nullptr, FailureOfCall()};
        SSourceState state{};
        if (!StateOf(in.Get(), state))
            return {nullptr, FailureOfCall()};
        if (state.standard.Directory)
            return {nullptr, CopyFailure::Other};
        const std::wstring folder = AfxRunFolderFor(target);
        if (folder.empty())
            return {nullptr, FailureOfCall()};
        const HANDLE hCopy =
            ::CreateFileW(AfxNewCopyPath(folder).c_str(), GENERIC_READ | GENERIC_WRITE | DELETE,
                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                          CREATE_NEW, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
        if (hCopy == INVALID_HANDLE_VALUE)
            return {nullptr, FailureOfCall()};
        PreparedCopyPtr pCopy(new (std::nothrow) CPreparedCopy(std::move(target), hCopy,
                                                               BasicInfoOf(state), bFailIfExists));
        if (pCopy == nullptr) {
            RemoveCopy(hCopy);
            ::CloseHandle(hCopy);
            return {nullptr, CopyFailure::Other};
        }
        const HANDLE out = pCopy->m_copy.Get();
        if (const CopyFailure failure = Fill(in.Get(), out, SizeOf(state));
            failure != CopyFailure::None)
            return {nullptr, failure};
        if (const CopyFailure failure = ChangeOf(in.Get(), state); failure != CopyFailure::None)
            return {nullptr, failure};
        if (!::SetFileInformationByHandle(out, FileBasicInfo, &pCopy->m_basic,
                                          sizeof pCopy->m_basic) ||
            !::FlushFileBuffers(out))
            return {nullptr, FailureOfCall()};
        return {std::move(pCopy), CopyFailure::None};
    } catch (const std::bad_alloc&) {
        return {nullptr, CopyFailure::Other};
    }
}

CopyFailure PlaceCopy(PreparedCopyPtr& rCopy) noexcept {
    if (rCopy == nullptr)
        return CopyFailure::Other;
    if (AfxRenameByHandle(rCopy->m_copy.Get(), rCopy->m_target, !rCopy->m_bFailIfExists)) {
        delete rCopy.release();
        return CopyFailure::None;
    }
    const bool bHeldOpen = !rCopy->m_bFailIfExists && IsHeldOpen(::GetLastError());
    const CopyFailure failure = bHeldOpen ? WriteInPlace(*rCopy) : FailureOfCall();
    rCopy.reset();
    return failure;
}
