#include "platform/win32/RunFolder.h"

#include <windows.h>

#include <cstdio>
#include <map>
#include <mutex>
#include <string_view>

// A run's folder is "~qelpcopy-" and hexadecimal digits, hidden, and holds only its copies
// "N.tmp". The run holds it open without delete sharing until it ends, and then removes it;
// another run that can open it for deletion knows that no one holds it, so that a folder
// left by a run that was killed goes, and one of a run still alive (in any process, seen
// or not) stays.
namespace {

constexpr wchar_t kPrefix[] = L"~qelpcopy-";

bool IsRunFolderName(std::wstring_view name) {
    if (!name.starts_with(kPrefix) || name.size() == std::size(kPrefix) - 1)
        return false;
    for (const wchar_t ch : name.substr(std::size(kPrefix) - 1)) {
        if (!((ch >= L'0' && ch <= L'9') || (ch >= L'a' && ch <= L'f')))
            return false;
    }
    return true;
}

bool IsCopyName(std::wstring_view name) {
    if (!name.ends_with(L".tmp") || name.size() == 4)
        return false;
    for (const wchar_t ch : name.substr(0, name.size() - 4)) {
        if (ch < L'0' || ch > L'9')
            return false;
    }
    return true;
}

HANDLE OpenFolder(const std::wstring& folder, DWORD dwAccess, DWORD dwShare) {
    return ::CreateFileW(folder.c_str(), dwAccess, dwShare, nullptr, OPEN_EXISTING,
                         FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// The folders this run holds, each removed when the process ends normally.
class CHeldFolders {
public:
    CHeldFolders() = default;
    CHeldFolders(const CHeldFolders&) = delete;
    CHeldFolders& operator=(const CHeldFolders&) = delete;
    ~CHeldFolders() {
        for (const auto& [folder, hHeld] : m_held) {
            ::CloseHandle(hHeld);
            ::RemoveDirectoryW(folder.c_str());
        }
    }
    std::map<std::wstring, HANDLE> m_held;
};

// Removes the copies in an abandoned run's folder, then the folder when nothing else is in
// it; a file of another kind stays, and so does the folder then. A folder that no one
// holds is nobody's to add to again, so it need not stay open while it is emptied.
void RemoveAbandoned(const std::wstring& folder) {
    const HANDLE hProbe =
        OpenFolder(folder, DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
    if (hProbe == INVALID_HANDLE_VALUE)
        return;
    ::CloseHandle(hProbe);
    WIN32_FIND_DATAW data{};
    const HANDLE hFind = ::FindFirstFileExW((folder + L"\\*").c_str(), FindExInfoBasic, &data,
                                            FindExSearchNameMatch, nullptr, 0);
    if (hFind != INVALID_HANDLE_VALUE) {
        do {
            if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ||
                !IsCopyName(data.cFileName))
                continue;
            const std::wstring copy = folder + L'\\' + data.cFileName;
            ::SetFileAttributesW(copy.c_str(), FILE_ATTRIBUTE_NORMAL);
            ::DeleteFileW(copy.c_str());
        } while (::FindNextFileW(hFind, &data));
        ::FindClose(hFind);
    }
    ::RemoveDirectoryW(folder.c_str());
}

void RemoveAbandonedRunFolders(const std::wstring& parent) {
    WIN32_FIND_DATAW data{};
    const HANDLE hFind = ::FindFirstFileExW((parent + kPrefix + L'*').c_str(), FindExInfoBasic,
                                            &data, FindExSearchNameMatch, nullptr, 0);
    if (hFind == INVALID_HANDLE_VALUE)
        return;
    do {
        if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
            IsRunFolderName(data.cFileName))
            RemoveAbandoned(parent + data.cFileName);
    } while (::FindNextFileW(hFind, &data));
    ::FindClose(hFind);
}

// A new folder of the run's own in parent, held; empty when none can be made. A name that
// another run made meanwhile, or whose folder a sweep took before it was held, is passed.
std::wstring MakeRunFolder(const std::wstring& parent, CHeldFolders& rHeld) {
    static LONG s_nFolders = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        wchar_t name[64];
        std::swprintf(name, std::size(name), L"%ls%lx%lx%llx", kPrefix, ::GetCurrentProcessId(),
                      static_cast<unsigned long>(::InterlockedIncrement(&s_nFolders)),
                      static_cast<unsigned long long>(::GetTickCount64()));
        const std::wstring folder = parent + name;
        if (!::CreateDirectoryW(folder.c_str(), nullptr)) {
            if (::GetLastError() == ERROR_ALREADY_EXISTS)
                continue;
            return {};
        }
        const HANDLE hHeld =
            OpenFolder(folder, FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE);
        if (hHeld == INVALID_HANDLE_VALUE)
            continue;
        rHeld.m_held.emplace(folder, hHeld);
        ::SetFileAttributesW(folder.c_str(), FILE_ATTRIBUTE_HIDDEN);
        return folder + L'\\';
    }
    return {};
}

} // namespace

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
