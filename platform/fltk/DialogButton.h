// A push button of a dialog or message box.
#pragma once

#include <FL/Fl_Button.H>

class CDialogButton : public Fl_Button {
public:
    // bDefault marks the dialog's default button: framed, and pressed by Enter while it is
    // shown, wherever the focus is; while it is hidden Enter presses the focused button.
    CDialogButton(int x, int y, int w, int h, bool bDefault);

    // TRUE for the dialog's default button.
    bool IsDefault() const { return m_bDefault; }

    int handle(int event) override;

protected:
    void draw() override;

private:
    // TRUE when a default button of this window is shown.
    bool IsDefaultShown() const;

    bool m_bDefault;
};
