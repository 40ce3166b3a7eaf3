/*
 * Builds, shows and raises the modeless progress window in its constructor, and defines the global
 * pointer through which the file loops reach its controls.
 */
#include "ui/ProgressDlg.h"

#include "platform/DataExchange.h"
#include "platform/WinUser.h"
#include "ui/res/resource.h"

CProgressDlg* g_pProgressDlg = nullptr;

namespace {

constexpr const char kBrandingLine[] = "Installed by QELPcopy";

} // namespace

BEGIN_MESSAGE_MAP(CProgressDlg, CDialog)
END_MESSAGE_MAP()

CProgressDlg::CProgressDlg(CWnd* pParent) : CDialog(IDD_PROGRESS, pParent) {
    Create(IDD_PROGRESS, nullptr);
    ShowWindow(SW_SHOW);
    BringWindowToTop(m_hWnd);
    // Replaces the template's placeholder text, which is possible only once Create has made the
    // control.
    GetDlgItem(IDC_WATERMARK)->SetWindowText(kBrandingLine);
}

CProgressDlg::~CProgressDlg() = default;

void CProgressDlg::DoDataExchange(CDataExchange* pDX) {
    DDX_Control(pDX, IDC_PROGRESSBAR, m_ctlProgress);
}
