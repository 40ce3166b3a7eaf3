// The operations the system calls, bound to the manager's libraries by ordinal: the import
// libraries come from the .def files beside this one, and every call goes through
// HotSyncCall, which works with either calling convention.
#include "hotsync/HSAPI.h"
#include "hotsync/INSTAIDE.h"
#include "hotsync/UserData.h"
#include "hotsync/win32/CallEitherConvention.h"

extern "C" {
__declspec(dllimport) void UserData_Ordinal101();
__declspec(dllimport) void UserData_Ordinal102();
__declspec(dllimport) void UserData_Ordinal103();
__declspec(dllimport) void UserData_Ordinal104();
__declspec(dllimport) void UserData_Ordinal105();
__declspec(dllimport) void UserData_Ordinal145();
__declspec(dllimport) void INSTAIDE_Ordinal103();
__declspec(dllimport) void INSTAIDE_Ordinal106();
__declspec(dllimport) void HSAPI_Ordinal109();
}

int UserData_101() {
    return HotSyncCall(&UserData_Ordinal101);
}

int UserData_102(int nIndex, DWORD* pUserID) {
    return HotSyncCall(&UserData_Ordinal102, nIndex, pUserID);
}

int UserData_103(DWORD userID, char* pszName, short* pnSize) {
    return HotSyncCall(&UserData_Ordinal103, userID, pszName, pnSize);
}

int UserData_104(DWORD userID, char* pszDirectory, short* pnSize) {
    return HotSyncCall(&UserData_Ordinal104, userID, pszDirectory, pnSize);
}

int UserData_105(char* pszDirectory, short* pnSize) {
    return HotSyncCall(&UserData_Ordinal105, pszDirectory, pnSize);
}

int UserData_145(const char* pszUserName, DWORD* pUserID) {
    return HotSyncCall(&UserData_Ordinal145, pszUserName, pUserID);
}

int INSTAIDE_103(const char* pszUserName, const char* pszFilePath) {
    return HotSyncCall(&INSTAIDE_Ordinal103, pszUserName, pszFilePath);
}

int INSTAIDE_106(const char* pszUserName, const char* pszFilePath) {
    return HotSyncCall(&INSTAIDE_Ordinal106, pszUserName, pszFilePath);
}

int HSAPI_109(int nWhat, int nHow) {
    return HotSyncCall(&HSAPI_Ordinal109, nWhat, nHow);
}
