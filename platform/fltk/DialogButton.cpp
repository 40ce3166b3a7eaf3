#include "platform/fltk/DialogButton.h"

#include "platform/fltk/PlainLabel.h"

#include <FL/Fl.H>
#include <FL/Fl_Group.H>
#include <FL/fl_draw.H>

namespace {

bool IsEnterKey() {
    return Fl::event_key() == FL_Enter || Fl::event_key() == FL_KP_Enter;
}

} // namespace

// The label's "&" prefixes are taken out before it is set, so the toolkit's own reading
// of them is switched off.
CDialogButton::CDialogButton(int x, int y, int w, int h, bool bDefault)
    : Fl_Button(x, y, w, h), m_bDefault(bDefault) {
    clear_flag(SHORTCUT_LABEL);
    labeltype(PlainLabel());
}

// Enter presses the default button while it is shown; only a dialog whose default button
// is hidden (the agreement) gives Enter to the focused button. A focused button that is not
// the default passes Enter on, and the toolkit then offers it to every button as a shortcut.
int CDialogButton::handle(int event) {
    if ((event == FL_KEYBOARD || event == FL_SHORTCUT) && IsEnterKey()) {
        const bool bPress = m_bDefault
                                ? visible() != 0
                                : event == FL_KEYBOARD && Fl::focus() == this && !IsDefaultShown();
        if (!bPress)
            return 0;
        do_callback();
        return 1;
    }
    return Fl_Button::handle(event);
}

bool CDialogButton::IsDefaultShown() const {
    const Fl_Group* pGroup = parent();
    for (int i = 0; pGroup != nullptr && i < pGroup->children(); ++i) {
        const auto* pButton = dynamic_cast<const CDialogButton*>(pGroup->child(i));
        if (pButton != nullptr && pButton->m_bDefault && pButton->visible())
            return true;
    }
    return false;
}

void CDialogButton::draw() {
    Fl_Button::draw();
    if (!m_bDefault)
        return;
    fl_color(active_r() ? FL_FOREGROUND_COLOR : fl_inactive(FL_FOREGROUND_COLOR));
    fl_rect(x(), y(), w(), h());
}
