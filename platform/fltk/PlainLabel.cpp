/*
 * Draws and measures labels with FLTK's symbol argument at 0 in both functions, so the measured
 * size matches what is drawn. The static's initializer registers the pair once; later calls return
 * the same type.
 */
#include "platform/fltk/PlainLabel.h"

#include <FL/Fl.H>
#include <FL/Fl_Widget.H>
#include <FL/fl_draw.H>

namespace {

void DrawPlain(const Fl_Label* label, int x, int y, int w, int h, Fl_Align align) {
    fl_font(label->font, label->size);
    fl_color(static_cast<Fl_Color>(label->color));
    fl_draw(label->value, x, y, w, h, align, label->image, 0);
}

void MeasurePlain(const Fl_Label* label, int& w, int& h) {
    fl_font(label->font, label->size);
    fl_measure(label->value, w, h, 0);
}

} // namespace

Fl_Labeltype PlainLabel() {
    static const Fl_Labeltype type = [] {
        Fl::set_labeltype(FL_FREE_LABELTYPE, DrawPlain, MeasurePlain);
        return FL_FREE_LABELTYPE;
    }();
    return type;
}
