#include "platform/TempCopies.h"

#include "platform/win32/Handle.h"
#include "platform/win32/RunFolder.h"
#include "platform/win32/Utf8Text.h"

#include <windows.h>

#include <cstdint>
#include <memory>
#include <vector>

// On Windows a run's temporary entry is its private folder of copies, and the folders the
// neutral sweep is given are the UTF-8 form of extended-length paths.
namespace {

struct SFindClose {
    void operator()(HANDLE hFind) const { ::FindClose(hFind); }
};
using FindPtr = std::unique_ptr<void, SFindClose>;

// Whether the open entry is a folder itself, not a link to one, with the file index given.
bool IsFolderOfIndex(HANDLE hEntry, std::uint64_t uIdentity) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(hEntry, &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
        return false;
    return ((static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow) ==
           uIdentity;
}

// The names of the run's copies in the folder open as hFolder, read through that handle:
// any other open of the folder, the system's own listing among them, would have to share the
// deletion that the sweep's handle keeps to itself.
std::vector<std::wstring> CopiesIn(HANDLE hFolder) {
    std::vector<std::wstring> copies;
    alignas(FILE_FULL_DIR_INFO) unsigned char buffer[16 * 1024];
    FILE_INFO_BY_HANDLE_CLASS infoClass = FileFullDirectoryRestartInfo;
    while (::GetFileInformationByHandleEx(hFolder, infoClass, buffer, sizeof buffer)) {
        infoClass = FileFullDirectoryInfo;
        for (std::size_t offset = 0;;) {
            const auto* pEntry = reinterpret_cast<const FILE_FULL_DIR_INFO*>(buffer + offset);
            const std::wstring_view name(pEntry->FileName,
                                         pEntry->FileNameLength / sizeof(wchar_t));
            if ((pEntry->FileAttributes &
                 (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0 &&
                AfxIsCopyName(name))
                copies.emplace_back(name);
            if (pEntry->NextEntryOffset == 0)
                break;
            offset += pEntry->NextEntryOffset;
        }
    }
    return copies;
}

} // namespace

void ForEachNameInFolder(const std::string& folder,
                         const std::function<void(const char*)>& onName) {
    std::wstring wide;
    if (!AfxFromUtf8(folder, wide))
        return;
    WIN32_FIND_DATAW data{};
    const HANDLE hFind =
        ::FindFirstFileExW((wide + L'*').c_str(), FindExInfoBasic, &data, FindExSearchNameMatch,
                           nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (hFind == INVALID_HANDLE_VALUE)
        return;
    const FindPtr find(hFind);
    std::string name;
    do {
        // A name with a lone surrogate has no UTF-8 form, and is no name of a temporary entry.
        if (AfxToUtf8(data.cFileName, name))
            onName(name.c_str());
    } while (::FindNextFileW(find.get(), &data));
}

// Looked at first without any right that a run's hold refuses, so that a folder still under
// its first name is never kept from its run; only an entry that is the folder its name gives
// the index of is opened for deletion, and looked at once more then, since another entry may
// have taken the name between the two opens.
void RemoveTempEntryIfAbandoned(const std::string& folder, const char* pszName,
                                std::uint64_t uIdentity) {
    std::wstring path;
    if (!AfxFromUtf8(folder + pszName, path))
        return;
    {
        const CHandle look(AfxOpenRunFolder(
            path, FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE));
        if (!look.IsValid() || !IsFolderOfIndex(look.Get(), uIdentity))
            return;
    }
    const CHandle taken(
        AfxOpenRunFolder(path, kRunFolderAccess | FILE_LIST_DIRECTORY, kRunFolderShare));
    if (!taken.IsValid() || !IsFolderOfIndex(taken.Get(), uIdentity))
        return;
    for (const std::wstring& copy : CopiesIn(taken.Get())) {
        const std::wstring copyPath = path + L'\\' + copy;
        ::SetFileAttributesW(copyPath.c_str(), FILE_ATTRIBUTE_NORMAL);
        ::DeleteFileW(copyPath.c_str());
    }
    // One with anything but copies in it stays.
    AfxRemoveWhenClosed(taken.Get());
}
