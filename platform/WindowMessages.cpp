// The messages the model's controls understand, and the changes the backend is told of.
#include "platform/MbString.h"
#include "platform/WindowRegistry.h"
#include "platform/Wnd.h"

#include <algorithm>

namespace {

// The arguments are swapped on purpose: the answer is whether text belongs before row. Equal rows
// answer false, so equal texts keep the order they were added in.
bool RowBefore(const std::string& row, const char* text) {
    return _mbsicmp(reinterpret_cast<const unsigned char*>(text),
                    reinterpret_cast<const unsigned char*>(row.c_str())) < 0;
}

// Answers the new row's index for LB_ADDSTRING, and LB_ERR for null text or a message not handled
// here.
LRESULT ListBoxMessage(AfxWindow* hWnd, UINT message, LPARAM lParam) {
    switch (message) {
    case LB_RESETCONTENT:
        hWnd->rows.clear();
        hWnd->nCurSel = -1;
        return 0;
    case LB_ADDSTRING: {
        const char* text = reinterpret_cast<const char*>(lParam);
        if (text == nullptr)
            return LB_ERR;
        auto where = hWnd->rows.end();
        // A linear search for the first row that sorts after text; finding none leaves the end as
        // the place.
        if ((hWnd->dwStyle & LBS_SORT) != 0)
            where = std::find_if(hWnd->rows.begin(), hWnd->rows.end(),
                                 [text](const std::string& row) { return RowBefore(row, text); });
        const auto index = where - hWnd->rows.begin();
        hWnd->rows.insert(where, text);
        // An insert at or before the selected row pushes it down by one, and the selection follows
        // it. No selection, -1, stays as it is.
        if (hWnd->nCurSel >= index)
            ++hWnd->nCurSel;
        return index;
    }
    default:
        return LB_ERR;
    }
}

// Both messages answer the value they replace; the position is stored as given, without fitting it
// to the range.
LRESULT ProgressMessage(AfxWindow* hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case PBM_SETRANGE: {
        const LRESULT previous = MAKELPARAM(hWnd->nLower, hWnd->nUpper);
        // Each bound has 16 bits: an lParam of 0x00640000 sets lower 0 and upper 100.
        hWnd->nLower = LOWORD(lParam);
        hWnd->nUpper = HIWORD(lParam);
        return previous;
    }
    case PBM_SETPOS: {
        const auto previous = static_cast<LRESULT>(hWnd->nPos);
        hWnd->nPos = wParam;
        return previous;
    }
    default:
        return 0;
    }
}

} // namespace

void AfxWindowChanged(AfxWindow* hWnd, AfxChange::Kind kind, UINT message, WPARAM wParam,
                      LPARAM lParam) {
    AfxGetBackend().WindowChanged(hWnd, AfxChange{kind, message, wParam, lParam});
}

// Lets the control act first and tells the backend second, so the backend finds the state already
// changed. A handle that is not live gives 0 and tells nobody.
LRESULT AfxSendMessage(AfxWindow* hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    if (!AfxIsWindow(hWnd))
        return 0;
    LRESULT result = 0;
    switch (hWnd->kind) {
    case AfxWindowKind::ListBox:
        result = ListBoxMessage(hWnd, Msg, lParam);
        break;
    case AfxWindowKind::Progress:
        result = ProgressMessage(hWnd, Msg, wParam, lParam);
        break;
    default:
        break;
    }
    AfxWindowChanged(hWnd, AfxChange::Message, Msg, wParam, lParam);
    return result;
}

BOOL AfxBringWindowToTop(AfxWindow* hWnd) {
    if (!AfxIsWindow(hWnd))
        return FALSE;
    AfxWindowChanged(hWnd, AfxChange::Top);
    return TRUE;
}

void AfxSelectRow(AfxWindow* hList, int nRow) {
    if (!AfxIsWindow(hList))
        return;
    hList->nCurSel = nRow >= 0 && nRow < static_cast<int>(hList->rows.size()) ? nRow : -1;
    // Reported as if LB_SETCURSEL had been sent, with the index actually stored; a cleared
    // selection goes out as -1 converted to the unsigned WPARAM.
    AfxWindowChanged(hList, AfxChange::Message, LB_SETCURSEL, static_cast<WPARAM>(hList->nCurSel),
                     0);
}

void AfxNotify(AfxWindow* hDlg, int nID, UINT nCode) {
    // The live check must come first, as pWnd is read through the handle.
    if (!AfxIsWindow(hDlg) || hDlg->pWnd == nullptr)
        return;
    hDlg->pWnd->OnCmdMsg(nID, nCode);
}
