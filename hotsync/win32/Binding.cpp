// The operations the system calls, bound to the manager's libraries by ordinal when the run
// starts, and called through HotSyncCall, which works with either calling convention. The
// program does not import the libraries for the loader to bind: on a machine without the
// manager the loader would refuse to start it, with no log and nothing shown.
#include "hotsync/BindHotSyncLibraries.h"
#include "hotsync/HSAPI.h"
#include "hotsync/INSTAIDE.h"
#include "hotsync/UserData.h"
#include "platform/os/HotSyncCall.h"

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

} // namespace

// As the loader would bind them, each library is loaded once (and kept) and each operation
// looked up by its ordinal, before the run depends on any of them.
BOOL BindHotSyncLibraries(CString& strMessage) {
    const char* pszLoaded = nullptr;
    HMODULE hLibrary = nullptr;
    for (Operation* pOperation : s_operations) {
        if (pOperation->pszLibrary != pszLoaded) {
            pszLoaded = pOperation->pszLibrary;
            hLibrary = ::LoadLibraryA(pszLoaded);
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
