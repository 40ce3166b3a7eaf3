/*
 * Measures the dialog face for the base units; letters totalling 350 pixels give (350 / 26 + 1) /
 * 2 = 7.
 */
#include "platform/fltk/DialogUnits.h"

#include <FL/Enumerations.H>
#include <FL/fl_draw.H>

#include <cmath>

CDialogUnits CDialogUnits::Measure() {
    fl_font(FL_HELVETICA, kDialogFontSize);
    const auto nWidth = static_cast<int>(
        std::lround(fl_width("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")));
    return CDialogUnits((nWidth / 26 + 1) / 2, fl_height());
}
