/*
 * Describes windows as plain text, reading places, states and texts back from the live widgets, so
 * the report tells what the toolkit holds; the model supplies the order, kind and number of the
 * controls. Each Report function formats its windows through Describe and hands the finished text
 * to Dump, which appends it under an event heading.
 */
#include "platform/DumpText.h"
#include "platform/fltk/DialogButton.h"
#include "platform/fltk/ListBox.h"
#include "platform/fltk/WindowReport.h"

#include <FL/Fl.H>
#include <FL/Fl_Progress.H>
#include <FL/Fl_Text_Display.H>

#include <cstdio>
#include <cstdlib>
#include <string>

// The test build's report: when QELP_FLTK_DUMP names a file, each window's visible texts
// are appended to it when the window is first painted, and those of every shown window at
// each modal wait and under each message box.
namespace {

Fl_Widget* WidgetOf(AfxWindow* hCtl) {
    return static_cast<Fl_Widget*>(hCtl->pView);
}

// Four 32-bit values of up to 11 characters, three separators and the terminator need 48 bytes, so
// the buffer cannot cut the text short.
std::string Place(int x, int y, int w, int h) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%d,%d %dx%d", x, y, w, h);
    return buffer;
}

// The toolkit gives a control's position relative to its window and a top-level window's relative
// to the screen.
std::string Place(const Fl_Widget& widget) {
    return Place(widget.x(), widget.y(), widget.w(), widget.h());
}

std::string ShownText(AfxWindow* hCtl, Fl_Widget& widget) {
    switch (hCtl->kind) {
    case AfxWindowKind::Edit: {
        // text() returns a copy allocated with malloc, which the caller must release with free
        // once the string has been made.
        char* text = static_cast<Fl_Text_Display&>(widget).buffer()->text();
        std::string shown = text;
        free(text);
        return shown;
    }
    case AfxWindowKind::ListBox:
        // The rows are listed one by one in Describe instead.
        return {};
    case AfxWindowKind::Progress: {
        const auto& bar = static_cast<Fl_Progress&>(widget);
        char buffer[96];
        // A bar halfway through a range of 0 to 100 reads "50 in 0..100".
        std::snprintf(buffer, sizeof buffer, "%g in %g..%g", static_cast<double>(bar.value()),
                      static_cast<double>(bar.minimum()), static_cast<double>(bar.maximum()));
        return buffer;
    }
    default:
        return widget.label() != nullptr ? widget.label() : "";
    }
}

std::string Title(const CDialogWindow& window) {
    return Quoted(window.label() != nullptr ? window.label() : "");
}

std::string Describe(const CDialogView& view) {
    std::string out = "window " + Title(view.Window()) + " " + Place(view.Window()) + "\n";
    for (const auto& child : view.Dialog()->children) {
        Fl_Widget* pWidget = WidgetOf(child.get());
        if (pWidget == nullptr || !pWidget->visible())
            continue;
        out += "  " + std::string(KindName(child->kind)) + " " + std::to_string(child->nID) + " " +
               Place(*pWidget);
        if (child->kind == AfxWindowKind::Button &&
            static_cast<const CDialogButton*>(pWidget)->IsDefault())
            out += " default";
        // active_r() also counts a deactivated parent, so a control can be greyed without being
        // disabled itself.
        if (!pWidget->active_r())
            out += " greyed";
        if (Fl::focus() == pWidget)
            out += " focused";
        out += " " + Quoted(ShownText(child.get(), *pWidget)) + "\n";
        if (child->kind != AfxWindowKind::ListBox)
            continue;
        const auto& list = static_cast<const CListBox&>(*pWidget);
        // The list numbers its lines from 1, so the last one is size() itself.
        for (int nLine = 1; nLine <= list.size(); ++nLine) {
            int x = 0;
            int y = 0;
            int w = 0;
            int h = 0;
            list.RowPlace(nLine, x, y, w, h);
            out += "    row " + Place(x, y, w, h) + " " + Quoted(list.text(nLine)) +
                   (list.selected(nLine) != 0 ? " selected\n" : "\n");
        }
    }
    return out;
}

std::string Describe(const CMessageBoxWindow& box) {
    return std::string("box ") + box.IconKind() + " " + Title(box.Window()) + " " +
           std::to_string(box.Window().x()) + "," + std::to_string(box.Window().y()) + " " +
           std::to_string(box.Window().w()) + "x" + std::to_string(box.Window().h()) + "\n  text " +
           Quoted(box.Text()) + "\n";
}

// Gives an empty string when no view is shown; the report then has only its heading and, for a
// message box, the box.
std::string DescribeShown(const DialogViews& views) {
    std::string windows;
    for (const auto& view : views) {
        if (view->IsShown())
            windows += Describe(*view);
    }
    return windows;
}

void Dump(const char* pszEvent, const std::string& windows) {
    // Read once, on the first report; a later change of the variable has no effect.
    static const char* const pszDumpPath = std::getenv("QELP_FLTK_DUMP");
    if (pszDumpPath == nullptr || pszDumpPath[0] == '\0')
        return;
    // Opened and closed for each report, so earlier ones are already in the file if the process
    // ends abruptly. A file that cannot be opened drops the report silently.
    std::FILE* pFile = std::fopen(pszDumpPath, "a");
    if (pFile == nullptr)
        return;
    std::fprintf(pFile, "== %s\n%s", pszEvent, windows.c_str());
    std::fclose(pFile);
}

} // namespace

void ReportShown(const CDialogView& view) {
    Dump("shown", Describe(view));
}

void ReportModal(const DialogViews& views) {
    Dump("modal", DescribeShown(views));
}

// The box comes first, then the dialogs shown beneath it.
void ReportMessageBox(const CMessageBoxWindow& box, const DialogViews& views) {
    Dump("message", Describe(box) + DescribeShown(views));
}
