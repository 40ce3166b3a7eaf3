/*
 * Writes progress into the open window's controls, the range once per step and the position before
 * each file.
 */
#include "transfer/ProgressWrites.h"

#include "platform/WinUser.h"
#include "ui/ProgressDlg.h"
#include "ui/res/resource.h"

void BeginProgressStep(int nMatches, const CString& strStatus) {
    // With 5 matches the range is 0 to 4; if none fails, the last file shows position 4, a full
    // bar.
    SendMessageA(g_pProgressDlg->GetDlgItem(IDC_PROGRESSBAR)->GetSafeHwnd(), PBM_SETRANGE, 0,
                 MAKELPARAM(0, static_cast<unsigned>(nMatches - 1)));
    g_pProgressDlg->GetDlgItem(IDC_STATUS)->SetWindowText(strStatus);
}

void ShowProgressFile(int nDone, const CString& strFilePath) {
    SendMessageA(g_pProgressDlg->GetDlgItem(IDC_PROGRESSBAR)->GetSafeHwnd(), PBM_SETPOS,
                 static_cast<WPARAM>(nDone), 0);
    g_pProgressDlg->GetDlgItem(IDC_FILENAME)->SetWindowText(strFilePath);
}
