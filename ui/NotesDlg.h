// CNotesDlg: shows one text file read-only, as an agreement to accept or refuse or as
// installation notes to acknowledge. DoModal gives IDOK for "I Agree" or "Finish" and
// IDCANCEL for "Quit", Escape, or a file that cannot be read (after a warning).
#pragma once

#include "platform/Dialog.h"
#include "platform/String.h"

class CNotesDlg : public CDialog {
public:
    explicit CNotesDlg(CWnd* pParent);

    CString m_strFilePath; // the text file to show
    BOOL m_bAgreement;     // TRUE: "I Agree" and "Quit"; FALSE: "Finish"

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnAgree();
    void OnQuit();

    DECLARE_MESSAGE_MAP()

private:
    void WarnUnreadable();
};
