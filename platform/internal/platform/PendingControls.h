// What the window backends hold back until a repaint: a modeless dialog's control texts
// and progress bars, the writes a repaint shows and nothing else does. Each control is
// listed once, however often it changed; its state is read from the model when it is drawn.
#pragma once

#include "platform/WindowBackend.h"

#include <algorithm>
#include <vector>

class CPendingControls {
public:
    // Whether a change of hWnd, a window of the dialog hDlg, is one a repaint shows.
    static bool ShownByRepaint(const AfxWindow* hDlg, const AfxWindow* hWnd,
                               const AfxChange& change) {
        return !hDlg->bModal && hWnd != hDlg &&
               (change.kind == AfxChange::Text ||
                (change.kind == AfxChange::Message && hWnd->kind == AfxWindowKind::Progress));
    }

    void Add(AfxWindow* hCtl) {
        if (std::find(m_controls.begin(), m_controls.end(), hCtl) == m_controls.end())
            m_controls.push_back(hCtl);
    }
    // The controls of a dialog about to be destroyed.
    void DropDialog(const AfxWindow* hDlg) {
        std::erase_if(m_controls, [hDlg](const AfxWindow* hCtl) { return hCtl->parent == hDlg; });
    }
    bool IsEmpty() const { return m_controls.empty(); }
    // draw(hCtl) for each listed control, which is then no longer listed.
    template <typename Draw> void DrawAll(Draw draw) {
        for (AfxWindow* hCtl : m_controls)
            draw(hCtl);
        m_controls.clear();
    }

private:
    std::vector<AfxWindow*> m_controls;
};
