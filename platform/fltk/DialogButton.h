// A push button of a dialog or message box.
#pragma once

#include <FL/Fl_Button.H>

class CDialogButton : public Fl_Button {
public:
    // bDefault marks the dialog's default button: framed, and pressed by Enter while no
    // other button has the focus.
    CDialogButton(int x, int y, int w, int h, bool bDefault);

    int handle(int event) override;

protected:
    void draw() override;

private:
    bool m_bDefault;
};
