/*
 * Lays out a modal box around its measured text and waits until it is dismissed. The constructor
 * measures first, because the window size and the widget positions derive from the result. Show
 * must come before Run, whose loop ends at once when the window is not shown. OnDismiss only sets
 * m_bDismissed, which Run tests after each wait, so the window is hidden in Run and not inside a
 * callback. The flag is never reset, so one box serves one run.
 */
#include "platform/fltk/MessageBoxWindow.h"

#include "platform/WindowQueries.h"
#include "platform/fltk/DialogButton.h"
#include "platform/fltk/DisplayText.h"
#include "platform/fltk/PlainLabel.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/fl_draw.H>

#include <algorithm>

namespace {

constexpr int kMargin = 12;
constexpr int kIconSize = 32;
constexpr int kWrapWidth = 420;

// The two icons the run uses: a red disc with a white cross, a yellow triangle with "!".
class CMessageIcon : public Fl_Widget {
public:
    CMessageIcon(int x, int y, AfxBoxIcon icon)
        : Fl_Widget(x, y, kIconSize, kIconSize), m_icon(icon) {}

protected:
    void draw() override {
        if (m_icon == AfxBoxIcon::Error)
            DrawError();
        if (m_icon == AfxBoxIcon::Warning)
            DrawWarning();
    }

private:
    void DrawError() const {
        fl_color(fl_rgb_color(200, 0, 0));
        fl_pie(x(), y(), w(), h(), 0, 360);
        fl_color(FL_WHITE);
        fl_line_style(FL_SOLID | FL_CAP_ROUND, 4);
        // For the 32-pixel icon this is 32 * 3 / 10 = 9, so the cross runs between offsets 9 and
        // 23 on both axes.
        const int inset = w() * 3 / 10;
        fl_line(x() + inset, y() + inset, x() + w() - inset, y() + h() - inset);
        fl_line(x() + w() - inset, y() + inset, x() + inset, y() + h() - inset);
        // The line style is shared by all FLTK drawing; without this reset, later widgets would
        // draw with the thick line.
        fl_line_style(0);
    }

    void DrawWarning() const {
        const int left = x();
        const int right = x() + w() - 1;
        const int top = y() + 1;
        const int bottom = y() + h() - 2;
        fl_color(fl_rgb_color(250, 200, 0));
        fl_polygon(left, bottom, (left + right) / 2, top, right, bottom);
        fl_color(FL_BLACK);
        fl_loop(left, bottom, (left + right) / 2, top, right, bottom);
        fl_font(FL_HELVETICA_BOLD, 22);
        fl_draw("!", x(), y() + 6, w(), h() - 6, FL_ALIGN_CENTER, nullptr, 0);
    }

    AfxBoxIcon m_icon;
};

} // namespace

CMessageBoxWindow::CMessageBoxWindow(const char* pszText, const char* pszCaption, UINT nType,
                                     const CDialogUnits& units)
    : m_strText(DisplayText(pszText)) {
    const AfxBoxIcon icon = AfxBoxIconOf(nType);
    // fl_measure uses the current font, so this must match the label font set below. A width of 0
    // asks for the unwrapped size; text wider than 420 is measured again to get its wrapped
    // height.
    fl_font(FL_HELVETICA, kDialogFontSize);
    int nTextW = 0;
    int nTextH = 0;
    fl_measure(m_strText.c_str(), nTextW, nTextH, 0);
    if (nTextW > kWrapWidth) {
        nTextW = kWrapWidth;
        nTextH = 0;
        fl_measure(m_strText.c_str(), nTextW, nTextH, 0);
    }
    // A little room on the right, so that the box wraps the text exactly as it was measured.
    nTextW += 2;
    const int nButtonW = units.X(50);
    const int nButtonH = units.Y(14);
    // With an icon the text starts at 12 + 32 + 12 = 56, without one at 12.
    const int nTextX = icon == AfxBoxIcon::Plain ? kMargin : kMargin + kIconSize + kMargin;
    const int nBodyH = std::max(nTextH, icon == AfxBoxIcon::Plain ? 0 : kIconSize);
    const int nWidth = std::max(nTextX + nTextW + kMargin, nButtonW + 2 * kMargin);
    const int nHeight = kMargin + nBodyH + kMargin + nButtonH + kMargin;

    m_window = std::make_unique<CDialogWindow>(nWidth, nHeight);
    m_window->copy_label(DisplayText(pszCaption).c_str());
    m_window->callback(OnDismiss, this);
    if (icon != AfxBoxIcon::Plain)
        m_window->add(new CMessageIcon(kMargin, kMargin + (nBodyH - kIconSize) / 2, icon));
    auto* pText = new Fl_Box(nTextX, kMargin, nTextW, nBodyH);
    pText->box(FL_NO_BOX);
    pText->labeltype(PlainLabel());
    pText->labelfont(FL_HELVETICA);
    pText->labelsize(kDialogFontSize);
    pText->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE | FL_ALIGN_WRAP);
    // label() keeps the pointer and makes no copy. m_strText is declared before m_window, so it is
    // destroyed after it; the caption is a temporary and needs copy_label.
    pText->label(m_strText.c_str());
    m_window->add(pText);
    auto* pOK = new CDialogButton((nWidth - nButtonW) / 2, nHeight - kMargin - nButtonH, nButtonW,
                                  nButtonH, true);
    pOK->labelfont(FL_HELVETICA);
    pOK->labelsize(kDialogFontSize);
    pOK->label("OK");
    pOK->callback(OnDismiss, this);
    m_window->add(pOK);
    m_window->set_modal();
    pOK->take_focus();
}

void CMessageBoxWindow::Show() {
    m_window->ShowPainted(true);
}

void CMessageBoxWindow::Run() {
    while (!m_bDismissed && m_window->shown())
        Fl::wait();
    m_window->hide();
    // Sends the hiding to the display now, as the caller may not run the event loop again soon.
    Fl::flush();
}

// OK, Enter and Space reach the button; Escape and the close box reach the window. Each
// of them dismisses the box.
void CMessageBoxWindow::OnDismiss(Fl_Widget* /*pWidget*/, void* pData) {
    static_cast<CMessageBoxWindow*>(pData)->m_bDismissed = true;
}
