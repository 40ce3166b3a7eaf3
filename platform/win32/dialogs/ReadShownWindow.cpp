// What a real dialog of the model shows, read back from the system's own controls, for the
// test build's report. Places are in the dialog's client area; the dialog's own is its
// frame's on the screen.
#include "platform/win32/dialogs/RealWindowCalls.h"

#include "platform/WindowReport.h"
#include "platform/win32/dialogs/Win32Backend.h"

namespace {

// The type is a number in the low four bits, not a flag: BS_AUTOCHECKBOX (3) contains the bit of
// BS_DEFPUSHBUTTON (1), so the masked value is compared whole.
constexpr DWORD kButtonTypeMask = 0xF;

// Right and bottom lie just outside the rectangle, so plain differences give the size: 10, 20,
// 110, 45 becomes 10, 20, 100 wide, 25 high.
AfxShownPlace PlaceOf(const RECT& rect) {
    return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

// A rectangle of hFrom's client area in hDlg's client area.
AfxShownPlace PlaceIn(HWND hDlg, HWND hFrom, RECT rect) {
    ::MapWindowPoints(hFrom, hDlg, reinterpret_cast<POINT*>(&rect), 2);
    return PlaceOf(rect);
}

std::string TextOf(HWND hWnd) {
    // The extra character is room for the terminator; resizing to the count really copied drops
    // it, and any excess where the reported length was too high.
    std::string text(static_cast<std::size_t>(::GetWindowTextLengthA(hWnd)) + 1, '\0');
    text.resize(static_cast<std::size_t>(
        ::GetWindowTextA(hWnd, text.data(), static_cast<int>(text.size()))));
    return text;
}

std::string ProgressText(HWND hBar) {
    PBRANGE range{};
    ::SendMessageA(hBar, PBM_GETRANGE, FALSE, reinterpret_cast<LPARAM>(&range));
    // Position and limits are read from the real bar, giving for example "40 in 0..100".
    const LRESULT nPos = ::SendMessageA(hBar, PBM_GETPOS, 0, 0);
    return std::to_string(nPos) + " in " + std::to_string(range.iLow) + ".." +
           std::to_string(range.iHigh);
}

std::vector<AfxShownRow> RowsOf(HWND hDlg, HWND hList) {
    std::vector<AfxShownRow> rows;
    // On an error the count is -1 and the loop never runs; with no selection nSel is -1, which
    // equals no row.
    const LRESULT nCount = ::SendMessageA(hList, LB_GETCOUNT, 0, 0);
    const LRESULT nSel = ::SendMessageA(hList, LB_GETCURSEL, 0, 0);
    for (int nRow = 0; nRow < nCount; ++nRow) {
        RECT rect{};
        ::SendMessageA(hList, LB_GETITEMRECT, static_cast<WPARAM>(nRow),
                       reinterpret_cast<LPARAM>(&rect));
        rows.push_back({PlaceIn(hDlg, hList, rect), AfxListRowText(hList, nRow), nRow == nSel});
    }
    return rows;
}

AfxShownControl ControlOf(HWND hDlg, const AfxWindow& model, HWND hCtl) {
    RECT rect{};
    ::GetWindowRect(hCtl, &rect);
    AfxShownControl control;
    control.kind = model.kind;
    control.nID = model.nID;
    // GetWindowRect answers in screen coordinates, and HWND_DESKTOP makes the mapping start from
    // the screen.
    control.place = PlaceIn(hDlg, HWND_DESKTOP, rect);
    // Read from the real control, not the model, because the dialog manager moves the default
    // style between buttons as the focus moves.
    const auto dwStyle = static_cast<DWORD>(::GetWindowLongA(hCtl, GWL_STYLE));
    control.bDefault =
        model.kind == AfxWindowKind::Button && (dwStyle & kButtonTypeMask) == BS_DEFPUSHBUTTON;
    control.bGreyed = !::IsWindowEnabled(hCtl);
    // GetFocus sees only the calling thread's windows, so this must run on the dialog's own
    // thread.
    control.bFocused = ::GetFocus() == hCtl;
    control.text = model.kind == AfxWindowKind::Progress ? ProgressText(hCtl) : TextOf(hCtl);
    if (model.kind == AfxWindowKind::ListBox)
        control.rows = RowsOf(hDlg, hCtl);
    return control;
}

} // namespace

// Gives nothing while the dialog has no view, no real window yet, or a hidden one. Controls follow
// in the model's order, hidden ones left out.
std::optional<AfxShownWindow> AfxReadShownWindow(const AfxWindow* hDlg) {
    const auto* pView = static_cast<const CWin32Backend::View*>(hDlg->pView);
    if (pView == nullptr || pView->hWnd == nullptr || !::IsWindowVisible(pView->hWnd))
        return std::nullopt;
    RECT frame{};
    ::GetWindowRect(pView->hWnd, &frame);
    AfxShownWindow window;
    window.title = TextOf(pView->hWnd);
    window.place = PlaceOf(frame);
    for (const auto& child : hDlg->children) {
        HWND hCtl = ::GetDlgItem(pView->hWnd, child->nID);
        if (hCtl != nullptr && ::IsWindowVisible(hCtl))
            window.controls.push_back(ControlOf(pView->hWnd, *child, hCtl));
    }
    return window;
}
