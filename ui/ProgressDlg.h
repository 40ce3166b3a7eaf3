// CProgressDlg: the modeless "Copying..." window the file loops write into while files are
// copied and queued. Constructing it shows it; deleting it removes it from the screen.
#pragma once

#include "platform/Dialog.h"
#include "platform/ProgressCtrl.h"

class CProgressDlg : public CDialog {
public:
    explicit CProgressDlg(CWnd* pParent);
    ~CProgressDlg() override;

    CProgressCtrl m_ctlProgress; // the bar, control IDC_PROGRESSBAR

protected:
    void DoDataExchange(CDataExchange* pDX) override;

    DECLARE_MESSAGE_MAP()
};

// The progress window while the progress option is set; null before it is created.
extern CProgressDlg* g_pProgressDlg;
