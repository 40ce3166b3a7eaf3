// CUserListDlg: lets the person running the install pick one of the HotSync users. DoModal
// gives IDOK for "OK" or a double click on a row, IDCANCEL for "Cancel", Escape or the
// close box.
#pragma once

#include "platform/Dialog.h"
#include "platform/String.h"

class CUserListDlg : public CDialog {
public:
    explicit CUserListDlg(CWnd* pParent);

    CString m_strUserName; // the chosen row after IDOK; empty when none was chosen

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnDblClkUserList();

    DECLARE_MESSAGE_MAP()
};
