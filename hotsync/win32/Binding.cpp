// The operations the system calls, bound to the manager's libraries by ordinal when the run
// starts, and called through HotSyncCall, which works with either calling convention. The
// program does not import the libraries for the loader to bind: on a machine without the
// manager the loader would refuse to start it, with no log and nothing shown.
#include "hotsync/BindHotSyncLibraries.h"
#include "hotsync/HSAPI.h"
#include "hotsync/INSTAIDE.h"
#include "hotsync/UserData.h"
#include "platform/os/HotSyncCall.h"
#include "platform/os/ProgramPath.h"

#include <string>
#include <string_view>

namespace {

struct Operation {
    const char* pszLibrary;
    WORD nOrdinal;
    HotSyncProc pfn = nullptr; // set by BindHotSyncLibraries
};

Operation s_userData101{"UserData.dll", 101};
Operation s_userData102{"UserData.dll", 102};
Operation s_userData103{"UserData.dll", 103};
Operation s_userData104{"UserData.dll", 104};
Operation s_userData105{"UserData.dll", 105};
Operation s_userData145{"UserData.dll", 145};
Operation s_instaide103{"INSTAIDE.dll", 103};
Operation s_instaide106{"INSTAIDE.dll", 106};
Operation s_hsapi109{"HSAPI.dll", 109};

// In the order the run needs the libraries, so that the first one missing is named.
Operation* const s_operations[] = {&s_userData101, &s_userData102, &s_userData103,
                                   &s_userData104, &s_userData105, &s_userData145,
                                   &s_instaide103, &s_instaide106, &s_hsapi109};

bool IsSeparator(wchar_t ch) {
    return ch == L'\\' || ch == L'/';
}

// A folder named from a drive's root or a server's share; a relative one on PATH would be
// looked up from the current folder.
bool IsAbsoluteFolder(std::wstring_view folder) {
    return (folder.size() >= 3 && folder[1] == L':' && IsSeparator(folder[2])) ||
           (folder.size() >= 2 && IsSeparator(folder[0]) && IsSeparator(folder[1]));
}

// The file in the folder, when there is such a file.
bool FileIn(std::wstring folder, std::wstring_view name, std::wstring& rPath) {
    if (folder.empty())
        return false;
    if (!IsSeparator(folder.back()))
        folder += L'\\';
    folder += name;
    const DWORD dwAttributes = ::GetFileAttributesW(folder.c_str());
    if (dwAttributes == INVALID_FILE_ATTRIBUTES || (dwAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return false;
    rPath = std::move(folder);
    return true;
}

std::wstring ProgramFolder() {
    std::wstring path = AfxProgramPath();
    while (!path.empty() && !IsSeparator(path.back()))
        path.pop_back();
    return path;
}

std::wstring Variable(const wchar_t* pszName) {
    const DWORD nNeeded = ::GetEnvironmentVariableW(pszName, nullptr, 0);
    if (nNeeded == 0)
        return {};
    std::wstring value(nNeeded, L'\0');
    const DWORD nLength = ::GetEnvironmentVariableW(pszName, value.data(), nNeeded);
    value.resize(nLength < nNeeded ? nLength : 0);
    return value;
}

std::wstring CurrentFolder() {
    const DWORD nNeeded = ::GetCurrentDirectoryW(0, nullptr);
    if (nNeeded == 0)
        return {};
    std::wstring folder(nNeeded, L'\0');
    const DWORD nLength = ::GetCurrentDirectoryW(nNeeded, folder.data());
    folder.resize(nLength < nNeeded ? nLength : 0);
    return folder;
}

// Where the manager's library is: the program's folder, then each folder on PATH in turn,
// then the current folder. The loader's own order puts the current folder before PATH, so
// a library planted where an installer runs (a download folder, a temporary folder) would
// be taken for the manager's; the current folder still serves an installer that starts the
// program in the manager's folder. Relative and empty entries of PATH name the current
// folder too and are passed over.
bool FindLibrary(std::wstring_view name, std::wstring& rPath) {
    if (FileIn(ProgramFolder(), name, rPath))
        return true;
    const std::wstring path = Variable(L"PATH");
    for (std::size_t start = 0; start <= path.size();) {
        std::size_t end = path.find(L';', start);
        if (end == std::wstring::npos)
            end = path.size();
        std::wstring folder = path.substr(start, end - start);
        if (folder.size() >= 2 && folder.front() == L'"' && folder.back() == L'"')
            folder = folder.substr(1, folder.size() - 2);
        if (IsAbsoluteFolder(folder) && FileIn(folder, name, rPath))
            return true;
        start = end + 1;
    }
    return FileIn(CurrentFolder(), name, rPath);
}

// By its full path, and with its own folder first for the libraries it needs in turn, as
// when the program sits beside it.
HMODULE LoadLibraryNamed(const char* pszName) {
    const std::string_view name(pszName);
    std::wstring path;
    if (!FindLibrary(std::wstring(name.begin(), name.end()), path)) {
        ::SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    return ::LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

} // namespace

// As the loader would bind them, each library is loaded once (and kept) and each operation
// looked up by its ordinal, before the run depends on any of them.
BOOL BindHotSyncLibraries(CString& strMessage) {
    const char* pszLoaded = nullptr;
    HMODULE hLibrary = nullptr;
    for (Operation* pOperation : s_operations) {
        if (pOperation->pszLibrary != pszLoaded) {
            pszLoaded = pOperation->pszLibrary;
            hLibrary = LoadLibraryNamed(pszLoaded);
            if (hLibrary == nullptr) {
                strMessage.Format("Could not load the HotSync Manager library %s, error code %lu",
                                  pszLoaded, ::GetLastError());
                return FALSE;
            }
        }
        const FARPROC pfn = ::GetProcAddress(hLibrary, MAKEINTRESOURCEA(pOperation->nOrdinal));
        if (pfn == nullptr) {
            strMessage.Format("Could not find ordinal %u in the HotSync Manager library %s",
                              static_cast<unsigned>(pOperation->nOrdinal), pszLoaded);
            return FALSE;
        }
        pOperation->pfn = reinterpret_cast<HotSyncProc>(pfn);
    }
    return TRUE;
}

int UserData_101() {
    return HotSyncCall(s_userData101.pfn);
}

int UserData_102(int nIndex, DWORD* pUserID) {
    return HotSyncCall(s_userData102.pfn, nIndex, pUserID);
}

int UserData_103(DWORD userID, char* pszName, short* pnSize) {
    return HotSyncCall(s_userData103.pfn, userID, pszName, pnSize);
}

int UserData_104(DWORD userID, char* pszDirectory, short* pnSize) {
    return HotSyncCall(s_userData104.pfn, userID, pszDirectory, pnSize);
}

int UserData_105(char* pszDirectory, short* pnSize) {
    return HotSyncCall(s_userData105.pfn, pszDirectory, pnSize);
}

int UserData_145(const char* pszUserName, DWORD* pUserID) {
    return HotSyncCall(s_userData145.pfn, pszUserName, pUserID);
}

int INSTAIDE_103(const char* pszUserName, const char* pszFilePath) {
    return HotSyncCall(s_instaide103.pfn, pszUserName, pszFilePath);
}

int INSTAIDE_106(const char* pszUserName, const char* pszFilePath) {
    return HotSyncCall(s_instaide106.pfn, pszUserName, pszFilePath);
}

int HSAPI_109(int nWhat, int nHow) {
    return HotSyncCall(s_hsapi109.pfn, nWhat, nHow);
}
