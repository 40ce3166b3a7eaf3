// What the windowed backend shows for one dialog of the model: a window with a widget for
// each control, built from the template data and kept up with the model's changes.
#pragma once

#include "platform/WindowBackend.h"
#include "platform/fltk/DialogUnits.h"
#include "platform/fltk/DialogWindow.h"

#include <FL/Fl_Text_Buffer.H>

#include <memory>
#include <string>
#include <vector>

class CDialogView {
public:
    // Builds the window of hDlg, hidden, with its controls in template order.
    CDialogView(AfxWindow* hDlg, const CDialogUnits& units);
    ~CDialogView();
    CDialogView(const CDialogView&) = delete;
    CDialogView& operator=(const CDialogView&) = delete;

    // Draws a change the model made to the dialog or one of its controls.
    void Apply(AfxWindow* hWnd, const AfxChange& change);
    // Draws what the model holds now of a control's text, or of a progress bar's position.
    void ApplyState(AfxWindow* hCtl);
    // Shows the window, centred when the template says so, and waits for its first paint.
    void Show();
    // Takes the window off the screen at once.
    void Hide();
    bool IsShown() const { return m_window->shown() != 0; }
    // The dialog of the model that this view draws, and the window it draws it in.
    AfxWindow* Dialog() const { return m_hDlg; }
    const CDialogWindow& Window() const { return *m_window; }

private:
    void AddControl(AfxWindow* hCtl, const CDialogUnits& units);
    void ApplyText(AfxWindow* hWnd);
    void ApplyVisibility(AfxWindow* hWnd);
    void ApplyMessage(AfxWindow* hWnd, const AfxChange& change);
    void FocusFirstTabStop();

    AfxWindow* m_hDlg;
    bool m_bEverShown = false;
    // Declared before the window: the text displays use their buffers until they are
    // destroyed with the window.
    std::vector<std::unique_ptr<Fl_Text_Buffer>> m_buffers;
    std::unique_ptr<CDialogWindow> m_window;
};
