#include "platform/win32/dialogs/Win32Backend.h"

#include "platform/WindowQueries.h"
#include "platform/win32/dialogs/DialogTemplate.h"
#include "platform/win32/dialogs/TestDump.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// At most about 60 repaints a second, and fewer where a repaint is dear (under Wine one
// costs milliseconds): the next waits at least this many times as long as the last took,
// so that painting takes at most about a fiftieth of the run.
constexpr LONGLONG kRepaintIntervalUs = 16667;
constexpr LONGLONG kRepaintCostFactor = 50;

// Microseconds on the performance counter.
LONGLONG NowUs() {
    LARGE_INTEGER count{};
    LARGE_INTEGER frequency{};
    ::QueryPerformanceCounter(&count);
    ::QueryPerformanceFrequency(&frequency);
    return frequency.QuadPart > 0
               ? count.QuadPart / frequency.QuadPart * 1000000 +
                     count.QuadPart % frequency.QuadPart * 1000000 / frequency.QuadPart
               : 0;
}

// Posted to a modal dialog as it starts: it arrives once the dialog is shown and focused.
constexpr UINT kShownMessage = WM_APP + 1;

constexpr DWORD kButtonTypeMask = 0xF;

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

std::string TextOf(HWND hWnd) {
    std::string text(static_cast<std::size_t>(::GetWindowTextLengthA(hWnd)) + 1, '\0');
    text.resize(static_cast<std::size_t>(
        ::GetWindowTextA(hWnd, text.data(), static_cast<int>(text.size()))));
    return text;
}

std::string RowOf(HWND hList, int nRow) {
    const LRESULT nLength = ::SendMessageA(hList, LB_GETTEXTLEN, static_cast<WPARAM>(nRow), 0);
    if (nLength == LB_ERR)
        return {};
    std::string text(static_cast<std::size_t>(nLength) + 1, '\0');
    const LRESULT nCopied = ::SendMessageA(hList, LB_GETTEXT, static_cast<WPARAM>(nRow),
                                           reinterpret_cast<LPARAM>(text.data()));
    text.resize(nCopied == LB_ERR ? 0 : static_cast<std::size_t>(nCopied));
    return text;
}

// The real list sorts its rows itself, so the model's row and the real one are matched by
// their text; equal rows name the same user.
int ModelRowOf(const AfxWindow& list, const std::string& text) {
    const auto found = std::find(list.rows.begin(), list.rows.end(), text);
    return found == list.rows.end() ? -1 : static_cast<int>(found - list.rows.begin());
}

void SelectRealRow(HWND hList, const AfxWindow& list) {
    int nReal = -1;
    if (list.nCurSel >= 0 && list.nCurSel < static_cast<int>(list.rows.size())) {
        const LRESULT nCount = ::SendMessageA(hList, LB_GETCOUNT, 0, 0);
        for (int nRow = 0; nRow < nCount && nReal < 0; ++nRow) {
            if (RowOf(hList, nRow) == list.rows[list.nCurSel])
                nReal = nRow;
        }
    }
    ::SendMessageA(hList, LB_SETCURSEL, static_cast<WPARAM>(nReal), 0);
}

std::string Place(const RECT& rect) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%ld,%ld %ldx%ld", rect.left, rect.top,
                  rect.right - rect.left, rect.bottom - rect.top);
    return buffer;
}

std::string PlaceOnScreen(HWND hWnd) {
    RECT rect{};
    ::GetWindowRect(hWnd, &rect);
    return Place(rect);
}

// A rectangle of hFrom's client area in hDlg's client area, which is the dialog's window
// on the display.
std::string PlaceIn(HWND hDlg, HWND hFrom, RECT rect) {
    ::MapWindowPoints(hFrom, hDlg, reinterpret_cast<POINT*>(&rect), 2);
    return Place(rect);
}

std::string PlaceIn(HWND hDlg, HWND hCtl) {
    RECT rect{};
    ::GetWindowRect(hCtl, &rect);
    return PlaceIn(hDlg, HWND_DESKTOP, rect);
}

// What a real control shows, read back from it; places are in the dialog's client area.
std::string DescribeControl(HWND hDlg, const AfxWindow& control, HWND hCtl) {
    std::string out = "  " + std::string(KindName(control.kind)) + " " +
                      std::to_string(control.nID) + " " + PlaceIn(hDlg, hCtl);
    const auto dwStyle = static_cast<DWORD>(::GetWindowLongA(hCtl, GWL_STYLE));
    if (control.kind == AfxWindowKind::Button && (dwStyle & kButtonTypeMask) == BS_DEFPUSHBUTTON)
        out += " default";
    if (!::IsWindowEnabled(hCtl))
        out += " greyed";
    if (::GetFocus() == hCtl)
        out += " focused";
    if (control.kind == AfxWindowKind::Progress) {
        PBRANGE range{};
        ::SendMessageA(hCtl, PBM_GETRANGE, FALSE, reinterpret_cast<LPARAM>(&range));
        const LRESULT nPos = ::SendMessageA(hCtl, PBM_GETPOS, 0, 0);
        return out + " \"" + std::to_string(nPos) + " in " + std::to_string(range.iLow) + ".." +
               std::to_string(range.iHigh) + "\"\n";
    }
    out += " " + Quoted(TextOf(hCtl)) + "\n";
    if (control.kind != AfxWindowKind::ListBox)
        return out;
    const LRESULT nCount = ::SendMessageA(hCtl, LB_GETCOUNT, 0, 0);
    const LRESULT nSel = ::SendMessageA(hCtl, LB_GETCURSEL, 0, 0);
    for (int nRow = 0; nRow < nCount; ++nRow) {
        RECT rect{};
        ::SendMessageA(hCtl, LB_GETITEMRECT, static_cast<WPARAM>(nRow),
                       reinterpret_cast<LPARAM>(&rect));
        out += "    row " + PlaceIn(hDlg, hCtl, rect) + " " + Quoted(RowOf(hCtl, nRow)) +
               (nRow == nSel ? " selected\n" : "\n");
    }
    return out;
}

// The window's place is its frame's on the screen.
std::string DescribeDialog(const CWin32Backend::View& view) {
    std::string out = "window " + Quoted(TextOf(view.hWnd)) + " " + PlaceOnScreen(view.hWnd) + "\n";
    for (const auto& child : view.hDlg->children) {
        HWND hCtl = ::GetDlgItem(view.hWnd, child->nID);
        if (hCtl != nullptr && ::IsWindowVisible(hCtl))
            out += DescribeControl(view.hWnd, *child, hCtl);
    }
    return out;
}

} // namespace

// The progress bar's class is the common controls' and must be registered before a
// template names it.
// QELP_WIN32_DUMP is a test aid of this backend, not an interface of the system: when it
// names a file, each window's visible controls, read back from the real controls, are
// appended to it when the window is first shown, those of a modeless window at each new
// step, and those of every shown window at each message box, so that end-to-end tests can
// read what the person sees.
CWin32Backend::CWin32Backend() {
    INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_PROGRESS_CLASS};
    ::InitCommonControlsEx(&controls);
    if (const char* pszDump = std::getenv("QELP_WIN32_DUMP"))
        m_strDumpPath = pszDump;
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
// itself. A write that comes within the interval of the last repaint shows with the next
// one, except a text set on another control than the last: that starts a new step
// ("Restarting HotSync Manager...") and is shown at once, however long the step then takes.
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
    const bool bDeferred =
        !hDlg->bModal && hWnd != hDlg &&
        (change.kind == AfxChange::Text ||
         (change.kind == AfxChange::Message && hWnd->kind == AfxWindowKind::Progress));
    if (!bDeferred) {
        Apply(hWnd, change);
        return;
    }
    if (std::find(m_pending.begin(), m_pending.end(), hWnd) == m_pending.end())
        m_pending.push_back(hWnd);
    const bool bNewText = change.kind == AfxChange::Text && hWnd != m_hLastText;
    if (change.kind == AfxChange::Text)
        m_hLastText = hWnd;
    RepaintThrottled(bNewText);
    if (bNewText)
        Dump("step", DescribeDialog(*pView));
}

void CWin32Backend::WindowDestroyed(AfxWindow* hDlg) {
    View* pView = ViewOf(hDlg);
    if (pView == nullptr)
        return;
    std::erase_if(m_pending, [hDlg](AfxWindow* hCtl) { return hCtl->parent == hDlg; });
    m_hLastText = nullptr;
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
    const AfxBoxIcon icon = AfxBoxIconOf(type);
    const char* pszIcon = icon == AfxBoxIcon::Error     ? "error"
                          : icon == AfxBoxIcon::Warning ? "warning"
                                                        : "plain";
    Dump("message", std::string("box ") + pszIcon + " " + Quoted(caption) + "\n  text " +
                        Quoted(text) + "\n" + DescribeShown());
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
        Dump("modal", DescribeShown());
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
    Dump("shown", DescribeDialog(view));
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
            nSel == LB_ERR ? -1 : ModelRowOf(*child, RowOf(hList, static_cast<int>(nSel)));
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

void CWin32Backend::RepaintThrottled(bool bNow) {
    if (!bNow && NowUs() < m_nNextRepaintUs)
        return;
    Repaint();
}

// The waiting writes reach the real controls, then every window paints what changed.
void CWin32Backend::Repaint() {
    const LONGLONG nStart = NowUs();
    for (AfxWindow* hCtl : m_pending)
        SyncControl(hCtl);
    m_pending.clear();
    for (const auto& [hDlg, view] : m_views) {
        if (view->hWnd != nullptr)
            ::RedrawWindow(view->hWnd, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    }
    PumpMessages();
    const LONGLONG nEnd = NowUs();
    m_nNextRepaintUs = nEnd + std::max(kRepaintIntervalUs, (nEnd - nStart) * kRepaintCostFactor);
}

std::string CWin32Backend::DescribeShown() const {
    std::string windows;
    for (const auto& [hDlg, view] : m_views) {
        if (view->hWnd != nullptr && ::IsWindowVisible(view->hWnd))
            windows += DescribeDialog(*view);
    }
    return windows;
}

void CWin32Backend::Dump(const char* pszEvent, const std::string& windows) const {
    AppendToDump(m_strDumpPath, pszEvent, windows);
}
