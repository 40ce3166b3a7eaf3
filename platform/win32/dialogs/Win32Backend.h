// The windowed backend on Windows: every dialog of the model as a real dialog of the
// operating system built from its template, with the real controls; message boxes are the
// operating system's own.
#pragma once

#include "platform/win32/dialogs/RealWindowCalls.h"

#include "platform/PendingControls.h"
#include "platform/RepaintRule.h"
#include "platform/WindowBackend.h"
#include "platform/WindowReport.h"

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CWin32Backend final : public CWindowBackend {
public:
    CWin32Backend();

    void WindowCreated(AfxWindow* hDlg) override;
    void WindowChanged(AfxWindow* hWnd, const AfxChange& change) override;
    void WindowDestroyed(AfxWindow* hDlg) override;
    bool RunModalLoop(AfxWindow* hDlg) override;
    int MessageBox(const char* text, const char* caption, UINT type) override;
    std::optional<std::chrono::steady_clock::time_point> HeldUntil() const override;
    void ShowHeldWrites() override;

    // The real dialog of a model dialog while it is on the screen; its creation parameter.
    struct View {
        CWin32Backend* pBackend = nullptr;
        AfxWindow* hDlg = nullptr;
        HWND hWnd = nullptr;
    };

    // A message of the real dialog, answered for the model (the dialog procedure's body).
    INT_PTR OnDialogMessage(View& view, HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

private:
    View* ViewOf(AfxWindow* hWnd) const;
    void ShowModeless(View& view);
    void OnCommand(View& view, int nID, UINT nCode);
    void ReadSelections(const View& view);
    void Apply(AfxWindow* hWnd, const AfxChange& change);
    void SyncControl(AfxWindow* hCtl);
    void Repaint();
    AfxDialogList Dialogs() const;

    std::map<AfxWindow*, std::unique_ptr<View>> m_views;
    CPendingControls m_pending; // controls of modeless dialogs whose state waits to be shown
    CRepaintRule m_repaint;
    bool m_bFromScreen = false; // the model is being told what the person did
};

// The text of row nRow of a real list box; empty when there is no such row.
std::string AfxListRowText(HWND hList, int nRow);
