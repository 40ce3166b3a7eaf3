// The window model behind CWnd and CDialog, and the one interface through which every
// window is drawn and answered: a real toolkit, a terminal, a test script or nothing.
// Only the layer and its backends include this header.
#pragma once

#include "platform/Windows.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CWnd;
class CDialog;

enum class AfxWindowKind { Dialog, Button, Edit, Static, ListBox, Progress, Other };

// One window or control: what its template gave and what has been done to it since. The
// system sees it only as the HWND that AfxHandleOf gives out.
struct AfxWindow {
    AfxWindowKind kind = AfxWindowKind::Other;
    int nID = 0; // the control id; the template id for a dialog
    DWORD dwStyle = 0;
    short x = 0, y = 0, cx = 0, cy = 0; // dialog units
    std::string className;
    std::string text;
    std::string fontFace; // dialogs only
    WORD wPointSize = 0;
    AfxWindow* parent = nullptr;
    std::vector<std::unique_ptr<AfxWindow>> children; // template order
    CWnd* pWnd = nullptr;                             // the attached framework object

    // List box
    std::vector<std::string> rows;
    int nCurSel = -1;

    // Progress bar: the range and position exactly as last sent.
    unsigned nLower = 0, nUpper = 100;
    WPARAM nPos = 0;

    // Dialog
    bool bModal = false;
    bool bEnded = false;
    int nResult = 0;

    void* pView = nullptr; // the backend's own object for this window

    bool IsVisible() const { return (dwStyle & WS_VISIBLE) != 0; }
    bool IsEnabled() const { return (dwStyle & WS_DISABLED) == 0; }
    AfxWindow* FindChild(int nChildID) const;
};

// The window a handle of the model names, and the handle the system is given for a window;
// a handle is never dereferenced before AfxIsWindow has vouched for it.
inline AfxWindow* AfxWindowOf(HWND hWnd) {
    return reinterpret_cast<AfxWindow*>(hWnd);
}
inline HWND AfxHandleOf(AfxWindow* pWindow) {
    return reinterpret_cast<HWND>(pWindow);
}

// What changed in a window, for the backend to draw; messages are given as sent.
struct AfxChange {
    enum Kind { Text, Visibility, Message, Top } kind;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

class CWindowBackend {
public:
    virtual ~CWindowBackend() = default;

    // A dialog and its controls have been built, hidden unless the template says visible.
    virtual void WindowCreated(AfxWindow* hDlg) = 0;
    // A window's text, visibility or state changed, or a message was delivered to it.
    virtual void WindowChanged(AfxWindow* hWnd, const AfxChange& change) = 0;
    // The dialog is about to be removed with its controls.
    virtual void WindowDestroyed(AfxWindow* hDlg) = 0;
    // Lets the person answer the shown modal dialog; returns once hDlg->bEnded is set (a
    // return without it counts as IDCANCEL). FALSE when the dialog could not be put on the
    // screen at all, which is no answer of anyone's.
    virtual bool RunModalLoop(AfxWindow* hDlg) = 0;
    // Shows a message box and waits until it is dismissed; the button pressed.
    virtual int MessageBox(const char* text, const char* caption, UINT type) = 0;

    // Between HoldWrites(true) and HoldWrites(false) the backend may hold back writes to
    // modeless windows for up to a repaint interval: a loop of the layer's runs there that
    // shows them (ShowHeldWrites) before it waits or works past HeldUntil. Anywhere else a
    // text is shown as it is set, since the call that follows it may take any time. The
    // end of holding shows what is still held; the calls nest.
    void HoldWrites(bool bHold) {
        if (bHold) {
            ++m_nHolding;
            return;
        }
        if (m_nHolding > 0 && --m_nHolding == 0)
            ShowHeldWrites();
    }
    // When what is held back is due to be shown; none when nothing is held.
    virtual std::optional<std::chrono::steady_clock::time_point> HeldUntil() const {
        return std::nullopt;
    }
    // Shows at once what is held back; nothing when nothing is.
    virtual void ShowHeldWrites() {}

protected:
    // Inside HoldWrites(true) and HoldWrites(false).
    bool Holding() const { return m_nHolding > 0; }

private:
    int m_nHolding = 0; // HoldWrites(true) not yet ended
};

// The backend in use, chosen on first use when none was installed.
CWindowBackend& AfxGetBackend();
// Installs a backend in place of the current one (tests install a scripted one).
void AfxSetBackend(std::unique_ptr<CWindowBackend> backend);
// The backend in use, if any, holds back writes or no longer does, says when what it holds
// is due, and shows it (CWindowBackend's three calls); none chooses a backend.
void AfxHoldWrites(bool bHold);
std::optional<std::chrono::steady_clock::time_point> AfxHeldUntil();
void AfxShowHeldWrites();
// The backend for this process when none was installed: defined once per program.
std::unique_ptr<CWindowBackend> AfxCreateDefaultBackend();

// Input from a backend: a control reports the notification nCode, as a click (BN_CLICKED)
// or a double click in a list (LBN_DBLCLK). IDOK and IDCANCEL from the dialog itself are
// Enter and Escape or the close box.
void AfxNotify(AfxWindow* hDlg, int nID, UINT nCode);
// Input from a backend: the person selects row nRow (-1 for none) of a list box.
void AfxSelectRow(AfxWindow* hList, int nRow);
// TRUE while hWnd names a window of the model.
bool AfxIsWindow(const AfxWindow* hWnd);
bool AfxIsWindow(HWND hWnd);
