#include "platform/win32/dialogs/Win32Backend.h"

#include "platform/win32/dialogs/CreateWin32Backend.h"

#include "platform/WindowQueries.h"
#include "platform/WindowReport.h"
#include "platform/win32/dialogs/DialogTemplate.h"

#include <algorithm>

namespace {

// Posted to a modal dialog as it starts: it arrives once the dialog is shown and focused.
constexpr UINT kShownMessage = WM_APP + 1;

INT_PTR CALLBACK DialogProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG)
        ::SetWindowLongPtrA(hWnd, DWLP_USER, lParam);
    auto* pView = reinterpret_cast<CWin32Backend::View*>(::GetWindowLongPtrA(hWnd, DWLP_USER));
    if (pView == nullptr)
        return FALSE;
    return pView->pBackend->OnDialogMessage(*pView, hWnd, message, wParam, lParam);
}

// Runs the messages that wait for this thread (paints, the window manager's, input), as
// the code that writes into a modeless window runs no loop of its own.
void PumpMessages() {
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
}

// The real list sorts its rows itself, so the model's row and the real one are matched by
// their text; equal rows name the same user.
int ModelAfxListRowText(const AfxWindow& list, const std::string& text) {
    const auto found = std::find(list.rows.begin(), list.rows.end(), text);
    return found == list.rows.end() ? -1 : static_cast<int>(found - list.rows.begin());
}

void SelectRealRow(HWND hList, const AfxWindow& list) {
    int nReal = -1;
    if (list.nCurSel >= 0 && list.nCurSel < static_cast<int>(list.rows.size())) {
        const LRESULT nCount = ::SendMessageA(hList, LB_GETCOUNT, 0, 0);
        for (int nRow = 0; nRow < nCount && nReal < 0; ++nRow) {
            if (AfxListRowText(hList, nRow) == list.rows[list.nCurSel])
                nReal = nRow;
        }
    }
    ::SendMessageA(hList, LB_SETCURSEL, static_cast<WPARAM>(nReal), 0);
}

} // namespace

// The progress bar's class is the common controls' and must be registered before a
// template names it.
CWin32Backend::CWin32Backend() {
    INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_PROGRESS_CLASS};
    ::InitCommonControlsEx(&controls);
}

std::string AfxListRowText(HWND hList, int nRow) {
    const LRESULT nLength = ::SendMessageA(hList, LB_GETTEXTLEN, static_cast<WPARAM>(nRow), 0);
    if (nLength == LB_ERR)
        return {};
    std::string text(static_cast<std::size_t>(nLength) + 1, '\0');
    const LRESULT nCopied = ::SendMessageA(hList, LB_GETTEXT, static_cast<WPARAM>(nRow),
                                           reinterpret_cast<LPARAM>(text.data()));
    text.resize(nCopied == LB_ERR ? 0 : static_cast<std::size_t>(nCopied));
    return text;
}

// The real dialog is made when the model's is first shown, from the model's state then,
// so whatever OnInitDialog set is in the template.
void CWin32Backend::WindowCreated(AfxWindow* hDlg) {
    auto view = std::make_unique<View>();
    view->pBackend = this;
    view->hDlg = hDlg;
    hDlg->pView = view.get();
    m_views[hDlg] = std::move(view);
}

// Nothing runs a loop while a modeless window is written to, so the backend repaints it
// itself, by the rule of every windowed backend (CRepaintRule).
void CWin32Backend::WindowChanged(AfxWindow* hWnd, const AfxChange& change) {
    View* pView = ViewOf(hWnd);
    if (pView == nullptr || m_bFromScreen)
        return;
    AfxWindow* hDlg = pView->hDlg;
    if (pView->hWnd == nullptr) {
        if (hWnd == hDlg && change.kind == AfxChange::Visibility && hDlg->IsVisible() &&
            !hDlg->bModal)
            ShowModeless(*pView);
        return;
    }
    if (!CPendingControls::ShownByRepaint(hDlg, hWnd, change)) {
        Apply(hWnd, change);
        return;
    }
    m_pending.Add(hWnd);
    if (change.kind != AfxChange::Text)
        return;
    const CRepaintRule::SDecision decision = m_repaint.TextSet(hWnd, Holding());
    if (decision.bRepaint)
        Repaint();
    if (decision.bNewStep)
        AfxReportStep(hDlg);
}

std::optional<std::chrono::steady_clock::time_point> CWin32Backend::HeldUntil() const {
    if (m_pending.IsEmpty())
        return std::nullopt;
    return m_repaint.NextDue();
}

void CWin32Backend::ShowHeldWrites() {
    if (!m_pending.IsEmpty())
        Repaint();
}

void CWin32Backend::WindowDestroyed(AfxWindow* hDlg) {
    View* pView = ViewOf(hDlg);
    if (pView == nullptr)
        return;
    m_pending.DropDialog(hDlg);
    m_repaint.DialogGone();
    if (pView->hWnd != nullptr) {
        ::DestroyWindow(pView->hWnd);
        PumpMessages();
    }
    hDlg->pView = nullptr;
    m_views.erase(hDlg);
}

// The dialog manager answers -1 when the dialog or one of its controls cannot be made.
bool CWin32Backend::RunModalLoop(AfxWindow* hDlg) {
    View* pView = ViewOf(hDlg);
    if (pView == nullptr)
        return false;
    Repaint();
    const std::vector<DWORD> dialogTemplate = AfxBuildDialogTemplate(*hDlg);
    const INT_PTR nResult = ::DialogBoxIndirectParamA(
        ::GetModuleHandleA(nullptr), reinterpret_cast<LPCDLGTEMPLATEA>(dialogTemplate.data()),
        nullptr, DialogProc, reinterpret_cast<LPARAM>(pView));
    pView->hWnd = nullptr;
    return nResult != -1;
}

// A box that cannot be shown counts as dismissed, so that nothing waits on it.
int CWin32Backend::MessageBox(const char* text, const char* caption, UINT type) {
    Repaint();
    AfxReportMessageBox({type, caption, text, std::nullopt}, Dialogs());
    const int nResult = ::MessageBoxA(nullptr, text, caption, type);
    return nResult > 0 ? nResult : IDOK;
}

INT_PTR CWin32Backend::OnDialogMessage(View& view, HWND hWnd, UINT message, WPARAM wParam,
                                       LPARAM /*lParam*/) {
    switch (message) {
    case WM_INITDIALOG:
        view.hWnd = hWnd;
        for (const auto& child : view.hDlg->children) {
            if (child->kind == AfxWindowKind::ListBox || child->kind == AfxWindowKind::Progress ||
                child->kind == AfxWindowKind::Edit)
                SyncControl(child.get());
        }
        if (view.hDlg->bModal)
            ::PostMessageA(hWnd, kShownMessage, 0, 0);
        return TRUE; // the dialog manager gives the focus to the first tab stop
    case kShownMessage:
        AfxReportModal(Dialogs());
        return TRUE;
    case WM_COMMAND:
        OnCommand(view, LOWORD(wParam), HIWORD(wParam));
        return TRUE;
    case WM_CLOSE:
        // A modal dialog is closed as the dialog manager closes it, with IDCANCEL, whether
        // the close comes from its close box or from Alt+F4 on a dialog that has none; the
        // progress window takes no input at all.
        return !view.hDlg->bModal;
    default:
        return FALSE;
    }
}

CWin32Backend::View* CWin32Backend::ViewOf(AfxWindow* hWnd) const {
    return static_cast<View*>(AfxDialogOf(hWnd)->pView);
}

void CWin32Backend::ShowModeless(View& view) {
    const std::vector<DWORD> dialogTemplate = AfxBuildDialogTemplate(*view.hDlg);
    if (::CreateDialogIndirectParamA(
            ::GetModuleHandleA(nullptr), reinterpret_cast<LPCDLGTEMPLATEA>(dialogTemplate.data()),
            nullptr, DialogProc, reinterpret_cast<LPARAM>(&view)) == nullptr)
        return;
    ::ShowWindow(view.hWnd, SW_SHOW);
    Repaint();
    AfxReportShown(view.hDlg);
}

// The model learns the selection before each notification, so that OnOK's data exchange
// reads the row the person chose; the modeless window takes no input at all.
void CWin32Backend::OnCommand(View& view, int nID, UINT nCode) {
    AfxWindow* hDlg = view.hDlg;
    if (!AfxIsWindow(hDlg) || !hDlg->bModal)
        return;
    ReadSelections(view);
    AfxNotify(hDlg, nID, nCode);
    if (AfxIsWindow(hDlg) && hDlg->bEnded && view.hWnd != nullptr)
        ::EndDialog(view.hWnd, hDlg->nResult);
}

void CWin32Backend::ReadSelections(const View& view) {
    for (const auto& child : view.hDlg->children) {
        if (child->kind != AfxWindowKind::ListBox)
            continue;
        HWND hList = ::GetDlgItem(view.hWnd, child->nID);
        const LRESULT nSel = ::SendMessageA(hList, LB_GETCURSEL, 0, 0);
        const int nRow =
            nSel == LB_ERR
                ? -1
                : ModelAfxListRowText(*child, AfxListRowText(hList, static_cast<int>(nSel)));
        if (nRow == child->nCurSel)
            continue;
        m_bFromScreen = true;
        AfxSelectRow(child.get(), nRow);
        m_bFromScreen = false;
    }
}

void CWin32Backend::Apply(AfxWindow* hWnd, const AfxChange& change) {
    View* pView = ViewOf(hWnd);
    HWND hReal = hWnd == pView->hDlg ? pView->hWnd : ::GetDlgItem(pView->hWnd, hWnd->nID);
    if (hReal == nullptr)
        return;
    switch (change.kind) {
    case AfxChange::Text:
        ::SetWindowTextA(hReal, hWnd->text.c_str());
        return;
    case AfxChange::Visibility:
        ::ShowWindow(hReal, hWnd->IsVisible() ? SW_SHOW : SW_HIDE);
        return;
    case AfxChange::Top:
        ::BringWindowToTop(hReal);
        return;
    case AfxChange::Message:
        if (hWnd->kind == AfxWindowKind::ListBox && change.message == LB_SETCURSEL)
            SelectRealRow(hReal, *hWnd);
        else
            ::SendMessageA(hReal, change.message, change.wParam, change.lParam);
        return;
    }
}

// Shows the control as the model holds it now.
void CWin32Backend::SyncControl(AfxWindow* hCtl) {
    View* pView = ViewOf(hCtl);
    HWND hReal = ::GetDlgItem(pView->hWnd, hCtl->nID);
    if (hReal == nullptr)
        return;
    switch (hCtl->kind) {
    case AfxWindowKind::ListBox:
        ::SendMessageA(hReal, LB_RESETCONTENT, 0, 0);
        for (const std::string& row : hCtl->rows)
            ::SendMessageA(hReal, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row.c_str()));
        SelectRealRow(hReal, *hCtl);
        return;
    case AfxWindowKind::Progress:
        ::SendMessageA(hReal, PBM_SETRANGE, 0, MAKELPARAM(hCtl->nLower, hCtl->nUpper));
        ::SendMessageA(hReal, PBM_SETPOS, hCtl->nPos, 0);
        return;
    case AfxWindowKind::Edit:
        // The most an edit box holds, so that no text the notes dialog takes is cut short.
        ::SendMessageA(hReal, EM_SETLIMITTEXT, 0, 0);
        ::SetWindowTextA(hReal, hCtl->text.c_str());
        return;
    default:
        ::SetWindowTextA(hReal, hCtl->text.c_str());
        return;
    }
}

// The waiting writes reach the real controls, then every window paints what changed.
void CWin32Backend::Repaint() {
    const CRepaintRule::Clock::time_point start = CRepaintRule::Clock::now();
    m_pending.DrawAll([this](AfxWindow* hCtl) { SyncControl(hCtl); });
    for (const auto& [hDlg, view] : m_views) {
        if (view->hWnd != nullptr)
            ::RedrawWindow(view->hWnd, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    }
    PumpMessages();
    m_repaint.Painted(start);
    for (const auto& [hDlg, view] : m_views) {
        if (view->hWnd != nullptr && !hDlg->bModal)
            AfxReportPainted(hDlg);
    }
}

AfxDialogList CWin32Backend::Dialogs() const {
    AfxDialogList dialogs;
    for (const auto& [hDlg, view] : m_views)
        dialogs.push_back(hDlg);
    return dialogs;
}

std::unique_ptr<CWindowBackend> CreateWin32Backend() {
    return std::make_unique<CWin32Backend>();
}
