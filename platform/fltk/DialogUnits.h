// Dialog units to pixels, from the real metrics of the face the dialogs are drawn in.
#pragma once

// The dialogs' face: FLTK's sans serif at 13 pixels, the size of a 10-point face on a
// 96-dpi screen.
inline constexpr int kDialogFontSize = 13;

class CDialogUnits {
public:
    // Measures the face; the display must be open and a font available.
    static CDialogUnits Measure();

    int X(int nUnits) const { return nUnits * m_nBaseX / 4; }
    int Y(int nUnits) const { return nUnits * m_nBaseY / 8; }

private:
    CDialogUnits(int nBaseX, int nBaseY) : m_nBaseX(nBaseX), m_nBaseY(nBaseY) {}

    int m_nBaseX; // the average width of the 52 letters, rounded
    int m_nBaseY; // the face's line height
};
