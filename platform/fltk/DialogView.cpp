#include "platform/fltk/DialogView.h"

#include "platform/PlainLines.h"
#include "platform/WindowQueries.h"
#include "platform/fltk/DialogButton.h"
#include "platform/fltk/DisplayText.h"
#include "platform/fltk/ListBox.h"
#include "platform/fltk/ModelCalls.h"
#include "platform/fltk/PlainLabel.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Progress.H>
#include <FL/Fl_Text_Display.H>

#include <algorithm>

namespace {

// For controls only: a dialog's own pView holds its CDialogView, for which this cast would be
// wrong.
Fl_Widget* WidgetOf(AfxWindow* hCtl) {
    return static_cast<Fl_Widget*>(hCtl->pView);
}

// One line of a text, clipped at the control's edges: nothing shortens a path.
Fl_Align StaticAlign(DWORD dwStyle) {
    Fl_Align align = FL_ALIGN_INSIDE | FL_ALIGN_CLIP;
    align |= (dwStyle & SS_TYPEMASK) == SS_CENTER ? FL_ALIGN_CENTER : FL_ALIGN_LEFT;
    // The toolkit centres a label vertically by default, so SS_CENTERIMAGE needs no flag and its
    // absence adds the top alignment.
    if ((dwStyle & SS_CENTERIMAGE) == 0)
        align |= FL_ALIGN_TOP;
    return align;
}

// The bar is drawn within its range, whatever position was sent; the model keeps the
// position as sent, read as the signed value the message carries.
void ShowProgress(Fl_Progress* pBar, AfxWindow* hBar) {
    const double lower = hBar->nLower;
    const double upper = hBar->nUpper;
    const double position = static_cast<int>(hBar->nPos);
    pBar->minimum(static_cast<float>(lower));
    pBar->maximum(static_cast<float>(upper));
    // std::clamp needs its low bound first, so a reversed range is put in order: position 120 in a
    // range of 100 to 0 gives 100.
    pBar->value(
        static_cast<float>(std::clamp(position, std::min(lower, upper), std::max(lower, upper))));
}

// Runs for the toolkit's own clicks and for the Enter key handled in CDialogButton, so both reach
// the parent as the same BN_CLICKED.
void OnButton(Fl_Widget* /*pWidget*/, void* pData) {
    AfxWindow* hButton = static_cast<AfxWindow*>(pData);
    ModelCalls().pfnNotify(hButton->parent, hButton->nID, BN_CLICKED);
}

// Escape and the close box are the window's; the dialog manager turns both into IDCANCEL
// for a modal dialog, the close box only where the dialog has one (WS_SYSMENU). The
// progress window takes no input at all.
void OnWindowEvent(Fl_Widget* /*pWidget*/, void* pData) {
    AfxWindow* hDlg = static_cast<AfxWindow*>(pData);
    if (!hDlg->bModal)
        return;
    if (Fl::event() == FL_CLOSE) {
        if ((hDlg->dwStyle & WS_SYSMENU) != 0)
            ModelCalls().pfnNotify(hDlg, IDCANCEL, BN_CLICKED);
        return;
    }
    if (Fl::event() == FL_SHORTCUT && Fl::event_key() == FL_Escape)
        ModelCalls().pfnNotify(hDlg, IDCANCEL, BN_CLICKED);
}

} // namespace

CDialogView::CDialogView(AfxWindow* hDlg, const CDialogUnits& units)
    : m_hDlg(hDlg),
      m_window(std::make_unique<CDialogWindow>(units.X(hDlg->cx), units.Y(hDlg->cy))) {
    // Replaces the toolkit's default callback, which would hide the window on a close; what a
    // close does is now up to the model.
    m_window->callback(OnWindowEvent, hDlg);
    for (const auto& child : hDlg->children)
        AddControl(child.get(), units);
    ApplyText(hDlg);
}

// The widgets are destroyed with m_window after this body, so no control may keep a pointer to
// one; Apply passes over controls whose pView is null.
CDialogView::~CDialogView() {
    for (const auto& child : m_hDlg->children)
        child->pView = nullptr;
}

void CDialogView::AddControl(AfxWindow* hCtl, const CDialogUnits& units) {
    // Each value is scaled on its own and loses its fraction: with a base width of 7, 50 units
    // become 50 * 7 / 4 = 87 pixels.
    const int x = units.X(hCtl->x);
    const int y = units.Y(hCtl->y);
    const int w = units.X(hCtl->cx);
    const int h = units.Y(hCtl->cy);
    Fl_Widget* pWidget = nullptr;
    switch (hCtl->kind) {
    case AfxWindowKind::Button: {
        auto* pButton = new CDialogButton(x, y, w, h, AfxIsDefaultButton(hCtl));
        pButton->callback(OnButton, hCtl);
        pWidget = pButton;
        break;
    }
    case AfxWindowKind::Edit: {
        // The display only borrows its buffer. Each buffer is allocated separately, so its address
        // holds while m_buffers grows.
        m_buffers.push_back(std::make_unique<Fl_Text_Buffer>());
        auto* pText = new Fl_Text_Display(x, y, w, h);
        pText->buffer(m_buffers.back().get());
        pText->textfont(FL_HELVETICA);
        pText->textsize(kDialogFontSize);
        pText->wrap_mode(Fl_Text_Display::WRAP_AT_BOUNDS, 0);
        pWidget = pText;
        break;
    }
    case AfxWindowKind::ListBox: {
        auto* pList = new CListBox(x, y, w, h, hCtl);
        pList->textfont(FL_HELVETICA);
        pList->textsize(kDialogFontSize);
        pWidget = pList;
        break;
    }
    case AfxWindowKind::Progress: {
        auto* pBar = new Fl_Progress(x, y, w, h);
        pBar->color(FL_BACKGROUND2_COLOR);
        pBar->selection_color(fl_rgb_color(0, 0, 128));
        pWidget = pBar;
        break;
    }
    default: {
        auto* pBox = new Fl_Box(x, y, w, h);
        pBox->box(FL_NO_BOX);
        pBox->align(StaticAlign(hCtl->dwStyle));
        pWidget = pBox;
        break;
    }
    }
    pWidget->labeltype(PlainLabel());
    pWidget->labelfont(FL_HELVETICA);
    pWidget->labelsize(kDialogFontSize);
    // Without visible focus the toolkit's Tab navigation does not stop at the control.
    if ((hCtl->dwStyle & WS_TABSTOP) == 0)
        pWidget->clear_visible_focus();
    if (!hCtl->IsEnabled())
        pWidget->deactivate();
    if (!hCtl->IsVisible())
        pWidget->hide();
    // The window's constructor has closed its group, so the widget joins it only here; from then
    // on the window deletes it.
    m_window->add(pWidget);
    // Must come before ApplyText, which finds the widget through pView.
    hCtl->pView = pWidget;
    ApplyText(hCtl);
    if (hCtl->kind == AfxWindowKind::ListBox)
        static_cast<CListBox*>(pWidget)->ShowRows();
    if (hCtl->kind == AfxWindowKind::Progress)
        ShowProgress(static_cast<Fl_Progress*>(pWidget), hCtl);
}

void CDialogView::Apply(AfxWindow* hWnd, const AfxChange& change) {
    if (hWnd != m_hDlg && hWnd->pView == nullptr)
        return;
    switch (change.kind) {
    case AfxChange::Text:
        ApplyText(hWnd);
        break;
    case AfxChange::Visibility:
        ApplyVisibility(hWnd);
        break;
    case AfxChange::Message:
        ApplyMessage(hWnd, change);
        break;
    case AfxChange::Top:
        // show() raises a window that is already shown; a hidden one must not appear because of a
        // change in stacking.
        if (IsShown())
            m_window->show();
        break;
    }
}

void CDialogView::ApplyState(AfxWindow* hCtl) {
    if (hCtl->pView == nullptr)
        return;
    if (hCtl->kind == AfxWindowKind::Progress)
        ShowProgress(static_cast<Fl_Progress*>(WidgetOf(hCtl)), hCtl);
    else
        ApplyText(hCtl);
}

void CDialogView::ApplyText(AfxWindow* hWnd) {
    if (hWnd == m_hDlg) {
        // DisplayText returns a temporary, so the toolkit has to copy the label rather than keep
        // the pointer.
        m_window->copy_label(DisplayText(hWnd->text).c_str());
        return;
    }
    switch (hWnd->kind) {
    case AfxWindowKind::Edit:
        static_cast<Fl_Text_Display*>(WidgetOf(hWnd))
            ->buffer()
            ->text(DisplayText(AfxPlainLines(hWnd->text)).c_str());
        break;
    // Neither draws the window text: a list shows its rows and a bar its position.
    case AfxWindowKind::ListBox:
    case AfxWindowKind::Progress:
        break;
    default:
        WidgetOf(hWnd)->copy_label(DisplayText(AfxShownText(hWnd)).c_str());
        break;
    }
}

void CDialogView::ApplyVisibility(AfxWindow* hWnd) {
    if (hWnd == m_hDlg) {
        if (hWnd->IsVisible())
            Show();
        else
            Hide();
        return;
    }
    if (hWnd->IsVisible())
        WidgetOf(hWnd)->show();
    else
        WidgetOf(hWnd)->hide();
}

void CDialogView::ApplyMessage(AfxWindow* hWnd, const AfxChange& change) {
    if (hWnd->kind == AfxWindowKind::ListBox) {
        auto* pList = static_cast<CListBox*>(WidgetOf(hWnd));
        // A new selection changes no row, so only the selection is brought up to date; any other
        // message goes through ShowRows.
        if (change.message == LB_SETCURSEL)
            pList->ShowSelection();
        else
            pList->ShowRows();
        return;
    }
    if (hWnd->kind == AfxWindowKind::Progress)
        ShowProgress(static_cast<Fl_Progress*>(WidgetOf(hWnd)), hWnd);
}

void CDialogView::Show() {
    // Set before the window is mapped, because the toolkit reads the modal state when it creates
    // the window.
    if (m_hDlg->bModal)
        m_window->set_modal();
    // Only the first showing places the focus; a later one does not send it back to the first tab
    // stop.
    if (!m_bEverShown) {
        FocusFirstTabStop();
        m_bEverShown = true;
    }
    m_window->ShowPainted((m_hDlg->dwStyle & DS_CENTER) != 0);
}

void CDialogView::Hide() {
    m_window->hide();
    // Sends the request to the display now, as no event loop need be running to do it later.
    Fl::flush();
}

// The dialog manager starts at the first tab stop that can take the focus.
void CDialogView::FocusFirstTabStop() {
    for (const auto& child : m_hDlg->children) {
        if ((child->dwStyle & WS_TABSTOP) == 0 || !child->IsVisible() || !child->IsEnabled())
            continue;
        // A widget may refuse the focus, in which case the next tab stop is tried.
        if (WidgetOf(child.get())->take_focus())
            return;
    }
}
