// The list box of a dialog: one selection, the model's rows in the model's order.
#pragma once

#include "platform/WindowBackend.h"

#include <FL/Fl_Hold_Browser.H>

#include <optional>

class CListBox : public Fl_Hold_Browser {
public:
    // A list drawing the rows of hList and reporting clicks, double clicks and the keys that
    // choose a row to it.
    CListBox(int x, int y, int w, int h, AfxWindow* hList);

    // Shows the model's rows again, in its order, and its selection.
    void ShowRows();
    // Shows the model's selection, scrolled into view.
    void ShowSelection();

    // The place of row nLine (from 1) in the window, where it is drawn now.
    void RowPlace(int nLine, int& x, int& y, int& w, int& h) const;

    int handle(int event) override;

private:
    static void OnChanged(Fl_Widget* pWidget, void* pData);

    // The row (from 0) the key just pressed chooses, -1 for a list key that finds no row;
    // std::nullopt for a key the list leaves to the dialog.
    std::optional<int> RowOfKey() const;
    // The next row after the selected one whose text begins with the typed character, case
    // ignored, going round from the last row to the first; std::nullopt when none does.
    std::optional<int> RowOfCharacter(const char* pszTyped) const;
    // How many rows the list shows whole at a time; at least 1.
    int PageRows() const;

    AfxWindow* m_hList;
};
