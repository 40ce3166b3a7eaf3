// The backend tests drive: each modal dialog runs the next queued script, which reads
// controls and presses buttons as a person would; every change to every window and
// every message box is recorded in order.
#pragma once

#include "platform/WindowBackend.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

// One modal dialog as a script sees it while it is shown.
class CScriptedDialog {
public:
    explicit CScriptedDialog(AfxWindow* hDlg) : m_hDlg(hDlg) {}

    int TemplateID() const { return m_hDlg->nID; }
    std::string Caption() const { return m_hDlg->text; }
    std::string Text(int nID) const;
    bool IsVisible(int nID) const;
    std::vector<std::string> Rows(int nID) const;
    int Selection(int nID) const;
    bool IsEnded() const { return m_hDlg->bEnded; }

    // A click on a button; does nothing unless it is visible and enabled.
    void Click(int nID);
    // The Escape key: IDCANCEL from the dialog.
    void Escape();
    // The close box: IDCANCEL, but only where the template gives the window a system menu.
    void CloseBox();
    // The Enter key: presses the visible default push button.
    void Enter();
    // A click on row nRow of a list (-1: on empty space, which selects nothing).
    void SelectRow(int nID, int nRow);
    // A double click on row nRow: selects it, then reports LBN_DBLCLK when the list notifies.
    void DoubleClickRow(int nID, int nRow);

private:
    AfxWindow* Control(int nID) const;

    AfxWindow* m_hDlg;
};

class CScriptedBackend final : public CWindowBackend {
public:
    using Script = std::function<void(CScriptedDialog&)>;

    struct Event {
        enum Kind { Created, Text, Visibility, Message, Top, Destroyed } kind;
        int nDialogID;  // template id of the window the change belongs to
        int nControlID; // the control's id; the template id for the dialog itself
        std::string text;
        bool bVisible = false;
        UINT message = 0;
        WPARAM wParam = 0;
        LPARAM lParam = 0;
    };

    struct Box {
        std::string text;
        std::string caption;
        UINT type;
    };

    // The script for the next modal dialog shown; a dialog without one is cancelled.
    void Queue(Script script) { m_scripts.push_back(std::move(script)); }
    // The next modal dialog cannot be put on the screen, as when its window cannot be made.
    void QueueUnshowable() { m_scripts.push_back(nullptr); }

    std::vector<Event> events;
    std::vector<Box> boxes;
    int nUnscripted = 0; // modal dialogs shown with no script left

    void WindowCreated(AfxWindow* hDlg) override;
    void WindowChanged(AfxWindow* hWnd, const AfxChange& change) override;
    void WindowDestroyed(AfxWindow* hDlg) override;
    bool RunModalLoop(AfxWindow* hDlg) override;
    int MessageBox(const char* text, const char* caption, UINT type) override;

private:
    std::deque<Script> m_scripts;
};
