// The windowed backend: every dialog of the model as an FLTK window, message boxes as
// modal FLTK windows.
#pragma once

#include "platform/PendingControls.h"
#include "platform/RepaintRule.h"
#include "platform/WindowBackend.h"
#include "platform/WindowReport.h"
#include "platform/fltk/DialogUnits.h"
#include "platform/fltk/DialogView.h"

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

class CFltkBackend final : public CWindowBackend {
public:
    // A backend on the open display, laying dialogs out in these units.
    explicit CFltkBackend(const CDialogUnits& units);

    void WindowCreated(AfxWindow* hDlg) override;
    void WindowChanged(AfxWindow* hWnd, const AfxChange& change) override;
    void WindowDestroyed(AfxWindow* hDlg) override;
    bool RunModalLoop(AfxWindow* hDlg) override;
    int MessageBox(const char* text, const char* caption, UINT type) override;
    std::optional<std::chrono::steady_clock::time_point> HeldUntil() const override;
    void ShowHeldWrites() override;

private:
    CDialogView* ViewOf(AfxWindow* hWnd) const;
    AfxDialogList Dialogs() const;
    void ApplyPending();
    void Repaint();

    CDialogUnits m_units;
    std::vector<std::unique_ptr<CDialogView>> m_views; // in the order they were created
    int m_nLoops = 0;                                  // modal loops running
    CRepaintRule m_repaint;
    CPendingControls m_pending; // a shown modeless window's controls, for the next repaint
    bool m_bHeld = false;       // a shown modeless window has writes not yet painted
};
