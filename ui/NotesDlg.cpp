#include "ui/NotesDlg.h"

#include "platform/MessageBox.h"
#include "platform/StdioFile.h"
#include "ui/res/resource.h"

#include <climits>

BEGIN_MESSAGE_MAP(CNotesDlg, CDialog)
ON_BN_CLICKED(IDC_AGREE, OnAgree)
ON_BN_CLICKED(IDC_QUIT, OnQuit)
END_MESSAGE_MAP()

CNotesDlg::CNotesDlg(CWnd* pParent) : CDialog(IDD_NOTES, pParent), m_bAgreement(FALSE) {}

void CNotesDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
}

BOOL CNotesDlg::OnInitDialog() {
    CDialog::OnInitDialog();

    if (m_bAgreement) {
        GetDlgItem(IDC_AGREE)->ShowWindow(SW_SHOW);
        GetDlgItem(IDC_QUIT)->ShowWindow(SW_SHOW);
        GetDlgItem(IDOK)->ShowWindow(SW_HIDE);
        SetWindowText("Terms of Agreement");
    }

    CStdioFile file;
    if (!file.Open(m_strFilePath, CFile::modeRead | CFile::typeText)) {
        WarnUnreadable();
        return TRUE;
    }
    CString strText;
    CString strLine;
    while (file.ReadString(strLine)) {
        // The text shown is one CString as well: a file with more than it can hold cannot
        // be shown, and a pipe that never stops giving lines is not read for ever.
        if (strLine.GetLength() > INT_MAX - 2 - strText.GetLength()) {
            WarnUnreadable();
            return TRUE;
        }
        strText += strLine;
        strText += "\r\n";
    }
    // A file that breaks off while being read is as unreadable as one that never opened.
    if (file.HasFailed()) {
        WarnUnreadable();
        return TRUE;
    }
    GetDlgItem(IDC_NOTESTEXT)->SetWindowText(strText);
    return TRUE;
}

void CNotesDlg::WarnUnreadable() {
    CString strMessage;
    strMessage.Format(m_bAgreement ? "Could not open the license file %s"
                                   : "Could not open the installation instructions file %s",
                      static_cast<LPCTSTR>(m_strFilePath));
    AfxMessageBox(strMessage, MB_OK | MB_ICONEXCLAMATION);
    CDialog::OnCancel();
}

void CNotesDlg::OnAgree() {
    CDialog::OnOK();
}

void CNotesDlg::OnQuit() {
    CDialog::OnCancel();
}
