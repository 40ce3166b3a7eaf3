#include "platform/fltk/ListBox.h"

#include "platform/fltk/DisplayText.h"
#include "platform/fltk/ModelCalls.h"

#include <FL/Fl.H>
#include <FL/fl_utf8.h>

#include <algorithm>
#include <cstring>

namespace {

bool IsEnterKey(int nKey) {
    return nKey == FL_Enter || nKey == FL_KP_Enter;
}

// The first character of a UTF-8 text, folded to lower case; 0 for an empty text.
unsigned FoldedFirst(const char* pszText) {
    if (pszText == nullptr || pszText[0] == '\0')
        return 0;
    int nLength = 0;
    const unsigned c = fl_utf8decode(pszText, pszText + std::strlen(pszText), &nLength);
    return static_cast<unsigned>(fl_tolower(c));
}

} // namespace

// Rows are data, not markup: no format codes ("@" stands as it is) and, with no column
// widths set, a tab is no column separator.
CListBox::CListBox(int x, int y, int w, int h, AfxWindow* hList)
    : Fl_Hold_Browser(x, y, w, h), m_hList(hList) {
    format_char(0);
    callback(OnChanged, this);
    when(FL_WHEN_CHANGED);
}

void CListBox::ShowRows() {
    clear();
    for (const std::string& row : m_hList->rows)
        add(DisplayText(row).c_str());
    ShowSelection();
}

void CListBox::ShowSelection() {
    const int nRow = m_hList->nCurSel;
    if (nRow >= 0 && nRow < size()) {
        select(nRow + 1);
        make_visible(nRow + 1);
        return;
    }
    deselect();
}

void CListBox::RowPlace(int nLine, int& x, int& y, int& w, int& h) const {
    bbox(x, y, w, h);
    y -= position();
    for (int nAbove = 1; nAbove < nLine; ++nAbove)
        y += item_height(find_line(nAbove));
    h = item_height(find_line(nLine));
}

// Enter belongs to the dialog's default button, so the list passes it on; so do Tab,
// Escape and keys held with Ctrl or Alt. The keys that choose a row are answered here, the
// choice reported to the model, which then has the list show it. A double click reports
// the row under the pointer; on empty space it does nothing.
int CListBox::handle(int event) {
    if (event == FL_KEYBOARD) {
        if (IsEnterKey(Fl::event_key()))
            return 0;
        if (const std::optional<int> nRow = RowOfKey()) {
            if (*nRow >= 0)
                ModelCalls().pfnSelectRow(m_hList, *nRow);
            return 1;
        }
    }
    const int nHandled = Fl_Hold_Browser::handle(event);
    if (event != FL_RELEASE || Fl::event_clicks() == 0 || Fl::event_button() != FL_LEFT_MOUSE)
        return nHandled;
    void* pItem = find_item(Fl::event_y());
    if (pItem == nullptr)
        return nHandled;
    AfxWindow* hDlg = m_hList->parent;
    ModelCalls().pfnSelectRow(m_hList, lineno(pItem) - 1);
    if ((m_hList->dwStyle & LBS_NOTIFY) != 0)
        ModelCalls().pfnNotify(hDlg, m_hList->nID, LBN_DBLCLK);
    return 1;
}

// With no row selected there is nothing to move from: a key that moves the selection
// chooses the first row.
std::optional<int> CListBox::RowOfKey() const {
    if ((Fl::event_state() & (FL_CTRL | FL_ALT | FL_META)) != 0)
        return std::nullopt;
    const int nRows = size();
    const int nLast = nRows - 1;
    const int nCurrent = m_hList->nCurSel;
    const bool bNone = nCurrent < 0 || nCurrent >= nRows;
    // A page is the rows shown whole less one: from the top row Page Down chooses the last row
    // shown, and the next one brings that row to the top.
    const int nPage = std::max(1, PageRows() - 1);
    int nRow = -1;
    switch (Fl::event_key()) {
    case FL_Down:
        nRow = bNone ? 0 : std::min(nCurrent + 1, nLast);
        break;
    case FL_Up:
        nRow = bNone ? 0 : std::max(nCurrent - 1, 0);
        break;
    case FL_Page_Down:
        nRow = bNone ? 0 : std::min(nCurrent + nPage, nLast);
        break;
    case FL_Page_Up:
        nRow = bNone ? 0 : std::max(nCurrent - nPage, 0);
        break;
    case FL_Home:
        nRow = 0;
        break;
    case FL_End:
        nRow = nLast;
        break;
    default: {
        const char* pszTyped = Fl::event_text();
        const auto lead = static_cast<unsigned char>(pszTyped != nullptr ? pszTyped[0] : 0);
        if (lead < 0x20 || lead == 0x7F)
            return std::nullopt;
        return RowOfCharacter(pszTyped).value_or(-1);
    }
    }
    return nRows > 0 ? nRow : -1;
}

std::optional<int> CListBox::RowOfCharacter(const char* pszTyped) const {
    const unsigned typed = FoldedFirst(pszTyped);
    const int nRows = size();
    const int nCurrent = m_hList->nCurSel >= 0 && m_hList->nCurSel < nRows ? m_hList->nCurSel : -1;
    for (int nStep = 1; nStep <= nRows; ++nStep) {
        const int nRow = (nCurrent + nStep) % nRows;
        if (FoldedFirst(text(nRow + 1)) == typed)
            return nRow;
    }
    return std::nullopt;
}

int CListBox::PageRows() const {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    bbox(x, y, w, h);
    const int nRowHeight = size() > 0 ? item_height(find_line(1)) : 0;
    return nRowHeight > 0 ? std::max(1, h / nRowHeight) : 1;
}

void CListBox::OnChanged(Fl_Widget* pWidget, void* pData) {
    static_cast<void>(pWidget);
    auto* pList = static_cast<CListBox*>(pData);
    ModelCalls().pfnSelectRow(pList->m_hList, pList->value() - 1);
}
