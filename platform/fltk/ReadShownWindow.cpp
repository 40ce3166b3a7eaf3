// What an FLTK window of the model shows, read back from its widgets, for the test build's
// report.
#include "platform/WindowReport.h"
#include "platform/fltk/DialogButton.h"
#include "platform/fltk/DialogView.h"
#include "platform/fltk/ListBox.h"

#include <FL/Fl.H>
#include <FL/Fl_Progress.H>
#include <FL/Fl_Text_Display.H>

#include <cstdio>
#include <cstdlib>

namespace {

// pView is untyped: for a control it is read as an Fl_Widget*, for a dialog as a CDialogView*, so
// what is stored there must match.
Fl_Widget* WidgetOf(const AfxWindow* hCtl) {
    return static_cast<Fl_Widget*>(hCtl->pView);
}

// FLTK gives a control's position relative to its window, and a top-level window's position on the
// screen.
AfxShownPlace PlaceOf(const Fl_Widget& widget) {
    return {widget.x(), widget.y(), widget.w(), widget.h()};
}

std::string ShownText(const AfxWindow* hCtl, Fl_Widget& widget) {
    switch (hCtl->kind) {
    case AfxWindowKind::Edit: {
        // text() returns an allocated copy of the buffer that the caller must free, hence the copy
        // into a string first.
        char* text = static_cast<Fl_Text_Display&>(widget).buffer()->text();
        std::string shown = text;
        free(text);
        return shown;
    }
    case AfxWindowKind::ListBox:
        // A list's texts are reported row by row through RowsOf instead.
        return {};
    case AfxWindowKind::Progress: {
        const auto& bar = static_cast<Fl_Progress&>(widget);
        char buffer[96];
        // A bar at 3 with the range 0 to 10 reads "3 in 0..10".
        std::snprintf(buffer, sizeof buffer, "%g in %g..%g", static_cast<double>(bar.value()),
                      static_cast<double>(bar.minimum()), static_cast<double>(bar.maximum()));
        return buffer;
    }
    default:
        return widget.label() != nullptr ? widget.label() : "";
    }
}

std::vector<AfxShownRow> RowsOf(const CListBox& list) {
    std::vector<AfxShownRow> rows;
    for (int nLine = 1; nLine <= list.size(); ++nLine) {
        AfxShownRow row;
        list.RowPlace(nLine, row.place.x, row.place.y, row.place.w, row.place.h);
        row.text = list.text(nLine);
        row.bSelected = list.selected(nLine) != 0;
        rows.push_back(std::move(row));
    }
    return rows;
}

} // namespace

std::optional<AfxShownWindow> AfxReadShownWindow(const AfxWindow* hDlg) {
    const auto* pView = static_cast<const CDialogView*>(hDlg->pView);
    if (pView == nullptr || !pView->IsShown())
        return std::nullopt;
    const CDialogWindow& frame = pView->Window();
    AfxShownWindow window;
    window.title = frame.label() != nullptr ? frame.label() : "";
    window.place = PlaceOf(frame);
    for (const auto& child : hDlg->children) {
        Fl_Widget* pWidget = WidgetOf(child.get());
        // Controls without a widget or hidden ones are left out, so the report can hold fewer
        // controls than the dialog has children.
        if (pWidget == nullptr || !pWidget->visible())
            continue;
        AfxShownControl control;
        control.kind = child->kind;
        control.nID = child->nID;
        control.place = PlaceOf(*pWidget);
        // The kind is tested first because the cast is valid only for a button's widget.
        control.bDefault = child->kind == AfxWindowKind::Button &&
                           static_cast<const CDialogButton*>(pWidget)->IsDefault();
        // active_r also looks at the parents, so a control inside an inactive group or window
        // counts as greyed.
        control.bGreyed = !pWidget->active_r();
        control.bFocused = Fl::focus() == pWidget;
        control.text = ShownText(child.get(), *pWidget);
        if (child->kind == AfxWindowKind::ListBox)
            control.rows = RowsOf(static_cast<const CListBox&>(*pWidget));
        window.controls.push_back(std::move(control));
    }
    return window;
}
