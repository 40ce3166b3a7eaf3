// The window model: every live window and control, the CWnd operations on them and the
// messages the controls understand.
#include "platform/DataExchange.h"
#include "platform/Dialog.h"
#include "platform/MbString.h"
#include "platform/WinUser.h"
#include "platform/WindowRegistry.h"

#include <algorithm>
#include <unordered_set>

namespace {

// Holds addresses only and owns no window. As a local static it is built on first use, whatever
// the order in which other files' statics are set up.
std::unordered_set<const HWND__*>& LiveWindows() {
    static std::unordered_set<const HWND__*> windows;
    return windows;
}

void Changed(HWND hWnd, AfxChange::Kind kind, UINT message = 0, WPARAM wParam = 0,
             LPARAM lParam = 0) {
    AfxGetBackend().WindowChanged(hWnd, AfxChange{kind, message, wParam, lParam});
}

// True when text sorts strictly before row, ignoring case. Being strict, it passes over equal
// rows, so a new row lands after those equal to it.
bool RowBefore(const std::string& row, const char* text) {
    return _mbsicmp(reinterpret_cast<const unsigned char*>(text),
                    reinterpret_cast<const unsigned char*>(row.c_str())) < 0;
}

LRESULT ListBoxMessage(HWND hWnd, UINT message, LPARAM lParam) {
    switch (message) {
    case LB_RESETCONTENT:
        hWnd->rows.clear();
        hWnd->nCurSel = -1;
        return 0;
    case LB_ADDSTRING: {
        const char* text = reinterpret_cast<const char*>(lParam);
        if (text == nullptr)
            return LB_ERR;
        // Without LBS_SORT the row goes to the end; with it, before the first row that sorts after
        // it.
        auto where = hWnd->rows.end();
        if ((hWnd->dwStyle & LBS_SORT) != 0)
            where = std::find_if(hWnd->rows.begin(), hWnd->rows.end(),
                                 [text](const std::string& row) { return RowBefore(row, text); });
        // Taken before the insert, which may invalidate the iterator.
        const auto index = where - hWnd->rows.begin();
        hWnd->rows.insert(where, text);
        // Keeps the same row selected: with row 1 selected, an insert at 1 moves the selection to
        // 2. With no selection, -1 is below any index and stays.
        if (hWnd->nCurSel >= index)
            ++hWnd->nCurSel;
        return index;
    }
    default:
        return LB_ERR;
    }
}

LRESULT ProgressMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case PBM_SETRANGE: {
        // The old range goes back packed as it came in, lower bound in the low word: 0 to 100
        // gives 100 * 65536 = 6553600.
        const LRESULT previous = MAKELPARAM(hWnd->nLower, hWnd->nUpper);
        hWnd->nLower = LOWORD(static_cast<std::uintptr_t>(lParam));
        hWnd->nUpper = HIWORD(static_cast<std::uintptr_t>(lParam));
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

// Looks at direct children only; where several share an id, the first one wins. The child stays
// owned by this window.
HWND HWND__::FindChild(int nChildID) const {
    for (const auto& child : children) {
        if (child->nID == nChildID)
            return child.get();
    }
    return nullptr;
}

// Compares the address without reading through it, so a handle whose window is already gone can be
// asked about.
bool AfxIsWindow(HWND hWnd) {
    return hWnd != nullptr && LiveWindows().contains(hWnd);
}

void AfxRegisterWindow(HWND hWnd) {
    LiveWindows().insert(hWnd);
    for (const auto& child : hWnd->children)
        AfxRegisterWindow(child.get());
}

// Must run while the window and its children still exist, since it reads them all.
void AfxUnregisterWindow(HWND hWnd) {
    for (const auto& child : hWnd->children)
        AfxUnregisterWindow(child.get());
    // An object that has since been attached to another window keeps its handle.
    if (hWnd->pWnd != nullptr && hWnd->pWnd->m_hWnd == hWnd)
        hWnd->pWnd->m_hWnd = nullptr;
    LiveWindows().erase(hWnd);
}

LRESULT SendMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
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
    // The backend is told after the control has changed, so it sees the new state. This happens
    // for every kind of window, also when the control did not know the message.
    Changed(hWnd, AfxChange::Message, Msg, wParam, lParam);
    return result;
}

BOOL BringWindowToTop(HWND hWnd) {
    if (!AfxIsWindow(hWnd))
        return FALSE;
    Changed(hWnd, AfxChange::Top);
    return TRUE;
}

// Clears the window's link back, so that AfxNotify and GetDlgItem do not reach a destroyed object.
// A window that meanwhile belongs to another object is left alone.
CWnd::~CWnd() {
    if (AfxIsWindow(m_hWnd) && m_hWnd->pWnd == this)
        m_hWnd->pWnd = nullptr;
}

// Controls that no member is attached to get a framework object of their own on first
// use, owned by the dialog for as long as its window lives.
namespace {

struct CTempWnd : CWnd {};

// Owns the objects GetDlgItem makes, until AfxFreeTempWnds erases them.
std::vector<std::unique_ptr<CWnd>>& TempWnds() {
    static std::vector<std::unique_ptr<CWnd>> wnds;
    return wnds;
}

} // namespace

void AfxFreeTempWnds(HWND hDlg) {
    auto& wnds = TempWnds();
    std::erase_if(wnds, [hDlg](const std::unique_ptr<CWnd>& wnd) {
        // The null test comes first because AfxUnregisterWindow clears m_hWnd, leaving no parent
        // to read. Erasing runs ~CWnd, which unlinks a control that is still live.
        return wnd->m_hWnd == nullptr || wnd->m_hWnd->parent == hDlg;
    });
}

CWnd* CWnd::GetDlgItem(int nID) const {
    if (!AfxIsWindow(m_hWnd))
        return nullptr;
    HWND hChild = m_hWnd->FindChild(nID);
    if (hChild == nullptr)
        return nullptr;
    // A control that already has an object, a member attached by DDX_Control or one made earlier,
    // gives that same object, so repeated calls agree.
    if (hChild->pWnd == nullptr) {
        auto wnd = std::make_unique<CTempWnd>();
        wnd->m_hWnd = hChild;
        hChild->pWnd = wnd.get();
        TempWnds().push_back(std::move(wnd));
    }
    return hChild->pWnd;
}

void CWnd::SetWindowText(LPCTSTR lpszString) {
    if (!AfxIsWindow(m_hWnd))
        return;
    m_hWnd->text = lpszString != nullptr ? lpszString : "";
    Changed(m_hWnd, AfxChange::Text);
}

void CWnd::GetWindowText(CString& rString) const {
    rString = AfxIsWindow(m_hWnd) ? m_hWnd->text.c_str() : "";
}

// Answers whether the window was visible before the call, not whether it worked. Any command other
// than SW_HIDE shows the window.
BOOL CWnd::ShowWindow(int nCmdShow) {
    if (!AfxIsWindow(m_hWnd))
        return FALSE;
    const BOOL bWasVisible = m_hWnd->IsVisible() ? TRUE : FALSE;
    if (nCmdShow == SW_HIDE)
        m_hWnd->dwStyle &= ~WS_VISIBLE;
    else
        m_hWnd->dwStyle |= WS_VISIBLE;
    Changed(m_hWnd, AfxChange::Visibility);
    return bWasVisible;
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return SendMessageA(m_hWnd, message, wParam, lParam);
}

// bSaveAndValidate sets the direction: TRUE moves data from the controls to the members, FALSE the
// other way, as DDX_LBString shows.
BOOL CWnd::UpdateData(BOOL bSaveAndValidate) {
    CDataExchange dx(this, bSaveAndValidate);
    DoDataExchange(&dx);
    return TRUE;
}

void CWnd::DoDataExchange(CDataExchange* /*pDX*/) {}

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl) {
    // Attaches once: a control object that already has a handle is left as it is, so later
    // UpdateData calls in either direction change nothing here.
    if (rControl.m_hWnd != nullptr || !AfxIsWindow(pDX->m_pDlgWnd->m_hWnd))
        return;
    HWND hControl = pDX->m_pDlgWnd->m_hWnd->FindChild(nIDC);
    if (hControl == nullptr)
        return;
    rControl.m_hWnd = hControl;
    // Takes the place of an object GetDlgItem may have made for the control; when that one is
    // freed, ~CWnd sees the link is no longer its own and leaves it.
    hControl->pWnd = &rControl;
}

// Saving stores the selected row's text, or empty text without a valid selection. Loading selects
// the first row that begins with value, ignoring case, and keeps the current selection when none
// does.
void DDX_LBString(CDataExchange* pDX, int nIDC, CString& value) {
    if (!AfxIsWindow(pDX->m_pDlgWnd->m_hWnd))
        return;
    HWND hList = pDX->m_pDlgWnd->m_hWnd->FindChild(nIDC);
    if (hList == nullptr)
        return;
    if (pDX->m_bSaveAndValidate) {
        const int sel = hList->nCurSel;
        value =
            sel >= 0 && sel < static_cast<int>(hList->rows.size()) ? hList->rows[sel].c_str() : "";
        return;
    }
    // Empty text begins every row and would select the first one.
    if (value.IsEmpty())
        return;
    const std::string_view prefix = value.View();
    for (std::size_t row = 0; row < hList->rows.size(); ++row) {
        const std::string& text = hList->rows[row];
        if (text.size() < prefix.size())
            continue;
        // Cuts the row to the length of value, so that comparing whole strings compares
        // beginnings: for "ab", the row "ABc" is cut to "AB" and matches, while "xab" gives "xa"
        // and does not.
        const CString head(std::string_view(text).substr(0, prefix.size()));
        if (_mbsicmp(reinterpret_cast<const unsigned char*>(static_cast<LPCTSTR>(head)),
                     reinterpret_cast<const unsigned char*>(static_cast<LPCTSTR>(value))) == 0) {
            AfxSelectRow(hList, static_cast<int>(row));
            return;
        }
    }
}

void AfxSelectRow(HWND hList, int nRow) {
    if (!AfxIsWindow(hList))
        return;
    // A row out of range clears the selection, stored as -1.
    hList->nCurSel = nRow >= 0 && nRow < static_cast<int>(hList->rows.size()) ? nRow : -1;
    Changed(hList, AfxChange::Message, LB_SETCURSEL, static_cast<WPARAM>(hList->nCurSel), 0);
}

// Passes a control's notification to the dialog's framework object; without a live dialog or an
// attached object it is dropped.
void AfxNotify(HWND hDlg, int nID, UINT nCode) {
    if (!AfxIsWindow(hDlg) || hDlg->pWnd == nullptr)
        return;
    hDlg->pWnd->OnCmdMsg(nID, nCode);
}
