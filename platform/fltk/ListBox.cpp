#include "platform/fltk/ListBox.h"

#include "platform/fltk/DisplayText.h"
#include "platform/fltk/ModelCalls.h"

#include <FL/Fl.H>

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

// Enter belongs to the dialog's default button, so the list passes it on. A double click
// reports the row under the pointer; on empty space it does nothing.
int CListBox::handle(int event) {
    if (event == FL_KEYBOARD && (Fl::event_key() == FL_Enter || Fl::event_key() == FL_KP_Enter))
        return 0;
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

void CListBox::OnChanged(Fl_Widget* pWidget, void* pData) {
    static_cast<void>(pWidget);
    auto* pList = static_cast<CListBox*>(pData);
    ModelCalls().pfnSelectRow(pList->m_hList, pList->value() - 1);
}
