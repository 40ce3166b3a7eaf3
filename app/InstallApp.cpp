#include "app/InstallApp.h"

#include "app/InstallCommandLineInfo.h"
#include "app/Usage.h"
#include "hotsync/BindHotSyncLibraries.h"
#include "hotsync/HSAPI.h"
#include "hotsync/UserData.h"
#include "log/InstallLog.h"
#include "log/StaticOrder.h"
#include "platform/Direct.h"
#include "platform/MbString.h"
#include "platform/MessageBox.h"
#include "platform/PathSeparator.h"
#include "transfer/CopyDataFiles.h"
#include "transfer/InstallApplications.h"
#include "ui/NotesDlg.h"
#include "ui/ProgressDlg.h"
#include "ui/UserListDlg.h"
#include "ui/res/resource.h"

// Constructed before the log's file and line string, destroyed after them.
[[gnu::init_priority(kApplicationObjectOrder)]] CInstallApp theApp;

namespace {

constexpr UINT kLogOpenFlags =
    CFile::modeCreate | CFile::modeReadWrite | CFile::shareDenyNone | CFile::typeText;
static_assert(kLogOpenFlags == 0x5042);

// Room the manager's libraries are given for a directory, without its terminating zero.
constexpr short kDirectoryRoom = 512;

constexpr char kDefaultSubFolder[] = "QELP";

const unsigned char* Bytes(LPCTSTR psz) {
    return reinterpret_cast<const unsigned char*>(psz);
}

// Paths the destination is built from end in one separator, so that names can be
// appended directly. The last character is looked at, not the last byte, which may be
// the second half of a double-byte character.
void AppendBackslash(CString& strPath) {
    const unsigned char* pszLast =
        _mbsrchr(Bytes(strPath), static_cast<unsigned char>(AFX_PATH_SEPARATOR[0]));
    if (pszLast == nullptr || pszLast + 1 != Bytes(strPath) + strPath.GetLength())
        strPath += AFX_PATH_SEPARATOR;
}

void CloseLog(LPCTSTR pszLastText) {
    g_logFile.WriteString(pszLastText);
    g_logFile.Close();
}

// Reads one directory from the manager into strDirectory; the library's answer.
template <typename Call> int ReadDirectory(CString& strDirectory, Call call) {
    short nLength = kDirectoryRoom;
    const int nResult = call(strDirectory.GetBuffer(kDirectoryRoom), &nLength);
    strDirectory.ReleaseBuffer(-1);
    return nResult;
}

} // namespace

CInstallApp::CInstallApp() : CWinApp(nullptr) {}

BOOL CInstallApp::InitInstance() {
    Enable3dControls();
    // Parsed before the log is opened, so that asking for the usage leaves the log of the
    // last run as it was.
    CInstallCommandLineInfo cmdInfo;
    ParseCommandLine(cmdInfo);
    if (cmdInfo.m_bShowUsage) {
        AfxShowUsage(CString(g_szUsage) + g_szUsageExitStatus);
        return FALSE;
    }
    g_logFile.Open(kInstallLogName, kLogOpenFlags);
    if (!cmdInfo.m_strArgumentError.IsEmpty())
        return EndRun(cmdInfo.m_strArgumentError, MB_ICONERROR, -1);

    // Without the manager nothing can be installed: the run ends before the agreement is
    // shown.
    CString strBindError;
    if (!BindHotSyncLibraries(strBindError))
        return EndRun(strBindError, MB_ICONERROR, -1);

    if (!cmdInfo.m_strLicensePath.IsEmpty()) {
        CNotesDlg dlgLicense(nullptr);
        LogLine("LicenseFile: %s\n", static_cast<LPCTSTR>(cmdInfo.m_strLicensePath));
        dlgLicense.m_bAgreement = TRUE;
        dlgLicense.m_strFilePath = cmdInfo.m_strLicensePath;
        const int nAnswer = dlgLicense.DoModal();
        // A dialog that could not be shown was answered by no one: that is a failure, not
        // a refusal.
        if (nAnswer == -1) {
            CString strMessage;
            strMessage.Format("Could not show the license file %s",
                              static_cast<LPCTSTR>(cmdInfo.m_strLicensePath));
            return EndRun(strMessage, MB_ICONERROR, -1);
        }
        if (nAnswer != IDOK) {
            LogLine("License: Rejected\n");
            CloseLog("QELPcopy aborted");
            return FALSE;
        }
        LogLine("License: Accepted\n");
    }

    if (cmdInfo.m_strUserName.IsEmpty()) {
        CUserListDlg dlgUsers(nullptr);
        if (dlgUsers.DoModal() == IDOK)
            cmdInfo.m_strUserName = dlgUsers.m_strUserName;
        if (cmdInfo.m_strUserName.IsEmpty())
            return EndRun("Nothing was installed because a user name was not supplied",
                          MB_ICONERROR, -1);
    }
    LogLine("UserName: %s\n", static_cast<LPCTSTR>(cmdInfo.m_strUserName));

    CString strDestination;
    if (!ResolveDestination(cmdInfo, strDestination))
        return FALSE;
    // An existing folder is no error; a folder that cannot be made shows up as files that
    // fail to copy.
    _mkdir(strDestination);
    LogLine("UserPath: %s\n", static_cast<LPCTSTR>(strDestination));

    if (cmdInfo.m_bProgress)
        g_pProgressDlg = new CProgressDlg(nullptr);

    int nTotal = 0;
    if (!cmdInfo.m_strDataPath.IsEmpty())
        nTotal = CopyDataFiles(cmdInfo.m_strDataPath, strDestination, cmdInfo.m_bProgress);
    if (!cmdInfo.m_strApplicationPath.IsEmpty())
        nTotal += InstallApplications(cmdInfo.m_strApplicationPath, cmdInfo.m_strUserName,
                                      cmdInfo.m_bProgress);

    // The progress window stays up behind this warning and goes with the process.
    if (cmdInfo.m_bProgress && nTotal == 0) {
        CString strMessage;
        strMessage.Format("There were no files found to be copied for user %s",
                          static_cast<LPCTSTR>(cmdInfo.m_strUserName));
        return EndRun(strMessage, MB_ICONWARNING, 0);
    }
    m_nExitCode = nTotal;

    if (cmdInfo.m_bRestartHotSync)
        Restart(cmdInfo);

    if (cmdInfo.m_bProgress && g_pProgressDlg != nullptr) {
        delete g_pProgressDlg;
        g_pProgressDlg = nullptr;
    }

    if (!cmdInfo.m_strReadmePath.IsEmpty()) {
        CNotesDlg dlgNotes(nullptr);
        dlgNotes.m_strFilePath = cmdInfo.m_strReadmePath;
        dlgNotes.DoModal();
        LogLine("ReadmeFile: %s\n", static_cast<LPCTSTR>(cmdInfo.m_strReadmePath));
    }

    CloseLog("QELPcopy: Done");
    return FALSE;
}

int CInstallApp::ExitInstance() {
    return m_nExitCode;
}

// The message box comes first; the log is complete once it has been dismissed.
BOOL CInstallApp::EndRun(const CString& strMessage, UINT nIcon, int nExitCode) {
    AfxMessageBox(strMessage, nIcon);
    m_nExitCode = nExitCode;
    LogLine("Error: %s\n", static_cast<LPCTSTR>(strMessage));
    CloseLog("QELPcopy aborted");
    return FALSE;
}

BOOL CInstallApp::ResolveDestination(const CInstallCommandLineInfo& cmdInfo,
                                     CString& strDestination) {
    const CString& strUserName = cmdInfo.m_strUserName;
    CString strMessage;

    DWORD userID = 0;
    int nResult = UserData_145(strUserName, &userID);
    if (nResult != 0) {
        strMessage.Format("Could not get the HotSync user ID for user %s, error code %d",
                          static_cast<LPCTSTR>(strUserName), nResult);
        return EndRun(strMessage, MB_ICONERROR, -1);
    }

    CString strRoot;
    nResult = ReadDirectory(strRoot, [](char* pszBuffer, short* pnLength) {
        return UserData_105(pszBuffer, pnLength);
    });
    if (nResult <= 0) {
        strMessage.Format("Could not get the HotSync root directory for user %s, error code %d",
                          static_cast<LPCTSTR>(strUserName), nResult);
        return EndRun(strMessage, MB_ICONERROR, -1);
    }
    AppendBackslash(strRoot);

    CString strUserDir;
    nResult = ReadDirectory(strUserDir, [userID](char* pszBuffer, short* pnLength) {
        return UserData_104(userID, pszBuffer, pnLength);
    });
    if (nResult <= 0) {
        strMessage.Format("Could not get the HotSync user directory for user %s, error code %d",
                          static_cast<LPCTSTR>(strUserName), nResult);
        return EndRun(strMessage, MB_ICONERROR, -1);
    }

    strDestination = strRoot + strUserDir;
    AppendBackslash(strDestination);
    // A sub-folder given on the command line gets its separator even when it has one.
    strDestination +=
        cmdInfo.m_strHotSyncDir.IsEmpty() ? CString(kDefaultSubFolder) : cmdInfo.m_strHotSyncDir;
    strDestination += AFX_PATH_SEPARATOR;
    return TRUE;
}

void CInstallApp::Restart(const CInstallCommandLineInfo& cmdInfo) {
    if (cmdInfo.m_bProgress) {
        g_pProgressDlg->GetDlgItem(IDC_STATUS)->SetWindowText("Restarting HotSync Manager...");
        g_pProgressDlg->GetDlgItem(IDC_FILENAME)->SetWindowText("");
    }
    const int nResult = HSAPI_109(2, 0);
    if (nResult == 0) {
        g_logFile.WriteString("HotSyncManager: Restarted\n");
        return;
    }
    CString strMessage;
    strMessage.Format("Could not restart the HotSync Manager, error code %d", nResult);
    AfxMessageBox(strMessage, MB_ICONWARNING);
    LogLine("%s\n", static_cast<LPCTSTR>(strMessage));
}
