#include "platform/win32/RunFolder.h"

#include "platform/TempCopies.h"
#include "platform/win32/Handle.h"
#include "platform/win32/RenameByHandle.h"
#include "platform/win32/Utf8Text.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <map>
#include <mutex>
#include <vector>

// A run's folder holds only its copies "N.tmp". The run holds it from before it has its name
// until the run ends, and then removes it; a sweep that can open it for deletion knows that
// no one holds it, so that a folder left by a run that was killed goes, and one of a run
// still alive (in any process, seen or not) stays.
namespace {

// The folders this run holds, each with the destination folder it is in. When the process
// ends normally each is removed through its handle, which removes only an empty folder: one
// that still holds a copy that could not be dropped is left to the next run's sweep. Then
// each destination folder is flushed, once: every copy's data was on the disk before its
// rename, and so are the renames now, before the exit status tells how many files the run
// put in place.
class CHeldFolders {
public:
    struct SHeld {
        HANDLE hHeld;
        std::wstring parent;
    };

    CHeldFolders() = default;
    CHeldFolders(const CHeldFolders&) = delete;
    CHeldFolders& operator=(const CHeldFolders&) = delete;
    ~CHeldFolders() {
        for (const SHeld& held : m_held) {
            Discard(held.hHeld);
            const CHandle parent(
                ::CreateFileW(held.parent.c_str(), FILE_ADD_FILE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
            if (parent.IsValid())
                ::FlushFileBuffers(parent.Get());
        }
    }
    static void Discard(HANDLE hHeld) {
        AfxRemoveWhenClosed(hHeld);
        ::CloseHandle(hHeld);
    }
    std::vector<SHeld> m_held;
};

std::wstring WideName(std::uint64_t uIdentity) {
    char name[kTempNameSize];
    const int nName = FormatTempName(name, uIdentity);
    return std::wstring(name, name + (nName > 0 ? nName : 0));
}

// A number for a folder's first name that no other folder of this process uses; one that
// another entry has all the same only costs another try.
std::uint64_t NextFirstNumber() {
    static LONG s_nFolders = 0;
    return (static_cast<std::uint64_t>(::GetCurrentProcessId()) << 32) |
           static_cast<std::uint32_t>(::InterlockedIncrement(&s_nFolders));
}

void MarkHidden(HANDLE hHeld) {
    FILE_BASIC_INFO basic{};
    basic.FileAttributes = FILE_ATTRIBUTE_HIDDEN;
    ::SetFileInformationByHandle(hHeld, FileBasicInfo, &basic, sizeof basic);
}

bool IsNameTaken(DWORD dwError) {
    return dwError == ERROR_ALREADY_EXISTS || dwError == ERROR_FILE_EXISTS;
}

// A new folder of the run's own in parent, held, named by its file index; empty when none
// can be made. It is made under a first name of the same form and renamed once held: a kill
// between the two leaves an empty folder whose name is not its index, which no run removes.
// A name that another entry has is passed, and so is a folder that someone else removed or
// opened before it was held.
std::wstring MakeRunFolder(const std::wstring& parent, CHeldFolders& rHeld) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::wstring first = parent + WideName(NextFirstNumber());
        if (!::CreateDirectoryW(first.c_str(), nullptr)) {
            if (IsNameTaken(::GetLastError()))
                continue;
            return {};
        }
        const HANDLE hHeld = AfxOpenRunFolder(first, kRunFolderAccess, kRunFolderShare);
        if (hHeld == INVALID_HANDLE_VALUE) {
            ::RemoveDirectoryW(first.c_str());
            continue;
        }
        MarkHidden(hHeld);
        BY_HANDLE_FILE_INFORMATION info{};
        if (!::GetFileInformationByHandle(hHeld, &info)) {
            CHeldFolders::Discard(hHeld);
            return {};
        }
        const std::wstring folder =
            parent +
            WideName((static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow);
        if (folder != first && !AfxRenameByHandle(hHeld, folder, false)) {
            const DWORD dwError = ::GetLastError();
            CHeldFolders::Discard(hHeld);
            if (IsNameTaken(dwError))
                continue;
            return {};
        }
        rHeld.m_held.push_back({hHeld, parent});
        return folder + L'\\';
    }
    return {};
}

// The neutral sweep takes the folder as UTF-8; a folder without that form is not swept.
void RemoveAbandonedRunFolders(const std::wstring& parent) {
    std::string folder;
    if (AfxToUtf8(parent, folder))
        RemoveAbandonedTempEntries(folder);
}

} // namespace

HANDLE AfxOpenRunFolder(const std::wstring& folder, DWORD dwAccess, DWORD dwShare) {
    return ::CreateFileW(folder.c_str(), dwAccess, dwShare, nullptr, OPEN_EXISTING,
                         FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
}

bool AfxRemoveWhenClosed(HANDLE hEntry) {
    FILE_DISPOSITION_INFO disposition{TRUE};
    return ::SetFileInformationByHandle(hEntry, FileDispositionInfo, &disposition,
                                        sizeof disposition) != 0;
}

std::wstring AfxNewCopyPath(const std::wstring& folder) {
    static LONG s_nCopies = 0;
    wchar_t name[24];
    std::swprintf(name, std::size(name), L"%ld.tmp", ::InterlockedIncrement(&s_nCopies));
    return folder + name;
}

bool AfxIsCopyName(std::wstring_view name) {
    if (!name.ends_with(L".tmp") || name.size() == 4)
        return false;
    for (const wchar_t ch : name.substr(0, name.size() - 4)) {
        if (ch < L'0' || ch > L'9')
            return false;
    }
    return true;
}

std::wstring AfxRunFolderFor(const std::wstring& target) {
    const std::size_t slash = target.find_last_of(L'\\');
    if (slash == std::wstring::npos)
        return {};
    const std::wstring parent = target.substr(0, slash + 1);
    static std::mutex s_lock;
    static std::map<std::wstring, std::wstring> s_folders;
    static CHeldFolders s_held;
    const std::lock_guard<std::mutex> hold(s_lock);
    const auto found = s_folders.find(parent);
    if (found != s_folders.end())
        return found->second;
    RemoveAbandonedRunFolders(parent);
    std::wstring folder = MakeRunFolder(parent, s_held);
    if (!folder.empty())
        s_folders.emplace(parent, folder);
    return folder;
}
