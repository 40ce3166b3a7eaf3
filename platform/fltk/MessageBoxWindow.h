// The windowed backend's message box: an icon, the text and one OK button.
#pragma once

#include "platform/Windows.h"
#include "platform/fltk/DialogUnits.h"
#include "platform/fltk/DialogWindow.h"

#include <memory>
#include <string>

class CMessageBoxWindow {
public:
    // A box with this text and caption and the icon that the type's MB_ICON bits name.
    CMessageBoxWindow(const char* pszText, const char* pszCaption, UINT nType,
                      const CDialogUnits& units);

    // Shows the box centred on the screen, modal, and waits for its first paint.
    void Show();
    // Waits until the box is dismissed by OK, Enter, Space, Escape or its close box.
    void Run();
    // Its text and its window.
    const std::string& Text() const { return m_strText; }
    const CDialogWindow& Window() const { return *m_window; }

private:
    static void OnDismiss(Fl_Widget* pWidget, void* pData);

    std::string m_strText;
    bool m_bDismissed = false;
    std::unique_ptr<CDialogWindow> m_window;
};
