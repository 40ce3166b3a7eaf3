/*
 * Fills a list box with user names and hands back the chosen one. OnInitDialog loads the rows; on
 * OK or a double click, the base class's OnOK runs DoDataExchange, which copies the selected row
 * into m_strUserName.
 */
#include "ui/UserListDlg.h"

#include "hotsync/UserData.h"
#include "platform/DataExchange.h"
#include "platform/WinUser.h"
#include "ui/res/resource.h"

namespace {

// Room the manager's libraries are given for a user name, without its terminating zero.
constexpr short kUserNameRoom = 50;

} // namespace

BEGIN_MESSAGE_MAP(CUserListDlg, CDialog)
ON_LBN_DBLCLK(IDC_USERLIST, OnDblClkUserList)
END_MESSAGE_MAP()

CUserListDlg::CUserListDlg(CWnd* pParent) : CDialog(IDD_USERLIST, pParent) {}

void CUserListDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_LBString(pDX, IDC_USERLIST, m_strUserName);
}

BOOL CUserListDlg::OnInitDialog() {
    CDialog::OnInitDialog();

    // The low 16 bits are read as signed: 3 gives three rounds, while 0xFFFF becomes -1 and gives
    // none.
    const auto nUsers = static_cast<short>(UserData_101() & 0xFFFF);
    HWND hList = GetDlgItem(IDC_USERLIST)->GetSafeHwnd();
    SendMessageA(hList, LB_RESETCONTENT, 0, 0);

    DWORD userID = 0;
    CString strName;
    for (int nIndex = 0; nIndex < nUsers; ++nIndex) {
        if (UserData_102(nIndex, &userID) <= 0)
            continue;
        // Set again for each user, since the call receives its address and may change it.
        short nSize = kUserNameRoom;
        UserData_103(userID, strName.GetBuffer(kUserNameRoom), &nSize);
        strName.ReleaseBuffer(-1);
        SendMessageA(hList, LB_ADDSTRING, 0,
                     reinterpret_cast<LPARAM>(static_cast<LPCTSTR>(strName)));
    }

    UpdateData(FALSE);
    return TRUE;
}

void CUserListDlg::OnDblClkUserList() {
    CDialog::OnOK();
}
