#include "platform/fltk/DialogButton.h"

#include "platform/fltk/PlainLabel.h"

#include <FL/Fl.H>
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

// As in the original dialogs, the focused push button takes Enter; the default button
// takes it when the focus is elsewhere (the list, the text).
int CDialogButton::handle(int event) {
    if (event == FL_KEYBOARD && IsEnterKey() && Fl::focus() == this) {
        do_callback();
        return 1;
    }
    if (event == FL_SHORTCUT && m_bDefault && IsEnterKey()) {
        do_callback();
        return 1;
    }
    return Fl_Button::handle(event);
}

void CDialogButton::draw() {
    Fl_Button::draw();
    if (!m_bDefault)
        return;
    fl_color(active_r() ? FL_FOREGROUND_COLOR : fl_inactive(FL_FOREGROUND_COLOR));
    fl_rect(x(), y(), w(), h());
}
