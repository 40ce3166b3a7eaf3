// CWnd: the framework's operations on the window it is attached to.
#include "platform/Wnd.h"

#include "platform/DataExchange.h"
#include "platform/WindowRegistry.h"

namespace {

// The model's window this object is attached to while it lives; nullptr otherwise.
AfxWindow* LiveWindow(HWND hWnd) {
    AfxWindow* pWindow = AfxWindowOf(hWnd);
    return AfxIsWindow(pWindow) ? pWindow : nullptr;
}

// Controls that no member is attached to get a framework object of their own on first
// use, owned by the dialog for as long as its window lives.
struct CTempWnd : CWnd {};

std::vector<std::unique_ptr<CWnd>>& TempWnds() {
    static std::vector<std::unique_ptr<CWnd>> wnds;
    return wnds;
}

} // namespace

CWnd::~CWnd() {
    if (AfxWindow* pWindow = LiveWindow(m_hWnd); pWindow != nullptr && pWindow->pWnd == this)
        pWindow->pWnd = nullptr;
}

void AfxFreeTempWnds(AfxWindow* hDlg) {
    auto& wnds = TempWnds();
    std::erase_if(wnds, [hDlg](const std::unique_ptr<CWnd>& wnd) {
        return wnd->m_hWnd == nullptr || AfxWindowOf(wnd->m_hWnd)->parent == hDlg;
    });
}

CWnd* CWnd::GetDlgItem(int nID) const {
    AfxWindow* pWindow = LiveWindow(m_hWnd);
    if (pWindow == nullptr)
        return nullptr;
    AfxWindow* hChild = pWindow->FindChild(nID);
    if (hChild == nullptr)
        return nullptr;
    if (hChild->pWnd == nullptr) {
        auto wnd = std::make_unique<CTempWnd>();
        wnd->m_hWnd = AfxHandleOf(hChild);
        hChild->pWnd = wnd.get();
        TempWnds().push_back(std::move(wnd));
    }
    return hChild->pWnd;
}

void CWnd::SetWindowText(LPCTSTR lpszString) {
    AfxWindow* pWindow = LiveWindow(m_hWnd);
    if (pWindow == nullptr)
        return;
    pWindow->text = lpszString != nullptr ? lpszString : "";
    AfxWindowChanged(pWindow, AfxChange::Text);
}

void CWnd::GetWindowText(CString& rString) const {
    const AfxWindow* pWindow = LiveWindow(m_hWnd);
    rString = pWindow != nullptr ? pWindow->text.c_str() : "";
}

BOOL CWnd::ShowWindow(int nCmdShow) {
    AfxWindow* pWindow = LiveWindow(m_hWnd);
    if (pWindow == nullptr)
        return FALSE;
    const BOOL bWasVisible = pWindow->IsVisible() ? TRUE : FALSE;
    if (nCmdShow == SW_HIDE)
        pWindow->dwStyle &= ~static_cast<DWORD>(WS_VISIBLE);
    else
        pWindow->dwStyle |= WS_VISIBLE;
    AfxWindowChanged(pWindow, AfxChange::Visibility);
    return bWasVisible;
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return AfxSendMessage(AfxWindowOf(m_hWnd), message, wParam, lParam);
}

BOOL CWnd::UpdateData(BOOL bSaveAndValidate) {
    CDataExchange dx(this, bSaveAndValidate);
    DoDataExchange(&dx);
    return TRUE;
}

void CWnd::DoDataExchange(CDataExchange* /*pDX*/) {}
