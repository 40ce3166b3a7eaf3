#include "ui/NotesDlg.h"

#include "platform/MessageBox.h"
#include "platform/StdioFile.h"
#include "ui/res/resource.h"

#include <new>

namespace {

// The most text the dialog takes, far above any real notes: a larger file, or one that never
// ends, is a file that cannot be read, and no file takes all memory.
constexpr int kMostTextLength = 64 << 20;

// The file's text into strText, each line followed by CR LF; FALSE when the file cannot be
// read to its end or its text is longer than kMostTextLength or than the memory left. A NUL
// byte would end the text the box is given, and the lines after it would never be seen
// (an agreement accepted unseen): it shows as a space.
BOOL ReadText(CStdioFile& file, CString& strText) {
    CString strLine;
    try {
        while (file.ReadString(strLine)) {
            if (strLine.GetLength() > kMostTextLength - 2 - strText.GetLength())
                return FALSE;
            strLine.Replace('\0', ' ');
            strText += strLine;
            strText += "\r\n";
        }
    } catch (const std::bad_alloc&) {
        return FALSE;
    }
    return file.HasFailed() ? FALSE : TRUE;
}

} // namespace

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
    CString strText;
    if (!file.Open(m_strFilePath, CFile::modeRead | CFile::typeText) || !ReadText(file, strText)) {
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
