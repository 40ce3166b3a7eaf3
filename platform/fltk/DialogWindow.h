// The top-level window of a dialog or message box.
#pragma once

#include <FL/Fl_Double_Window.H>

class CDialogWindow : public Fl_Double_Window {
public:
    // A window of this client size that the person cannot resize.
    CDialogWindow(int nWidth, int nHeight);

    // Shows the window (centred on the screen when bCentre) and waits up to two seconds for
    // its first paint, so that what it shows is on the screen before the caller goes on;
    // false when it was not painted in that time.
    bool ShowPainted(bool bCentre);

protected:
    void draw() override;

private:
    bool m_bPainted = false;
};
