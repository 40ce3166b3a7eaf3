// The list box of a dialog: one selection, the model's rows in the model's order.
#pragma once

#include "platform/WindowBackend.h"

#include <FL/Fl_Hold_Browser.H>

class CListBox : public Fl_Hold_Browser {
public:
    // A list drawing the rows of hList and reporting clicks and double clicks to it.
    CListBox(int x, int y, int w, int h, AfxWindow* hList);

    // Shows the model's rows again, in its order, and its selection.
    void ShowRows();
    // Shows the model's selection.
    void ShowSelection();

    // The place of row nLine (from 1) in the window, where it is drawn now.
    void RowPlace(int nLine, int& x, int& y, int& w, int& h) const;

    int handle(int event) override;

private:
    static void OnChanged(Fl_Widget* pWidget, void* pData);

    AfxWindow* m_hList;
};
