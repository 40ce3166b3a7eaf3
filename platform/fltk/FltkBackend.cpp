#include "platform/fltk/FltkBackend.h"

#include "platform/WindowQueries.h"
#include "platform/WindowReport.h"
#include "platform/fltk/MessageBoxWindow.h"

#include <FL/Fl.H>

#include <algorithm>

CFltkBackend::CFltkBackend(const CDialogUnits& units) : m_units(units) {}

void CFltkBackend::WindowCreated(AfxWindow* hDlg) {
    auto view = std::make_unique<CDialogView>(hDlg, m_units);
    hDlg->pView = view.get();
    m_views.push_back(std::move(view));
}

// Nothing runs the toolkit's loop while a modeless window is written to, so the backend
// repaints it itself, by the rule of every windowed backend (CRepaintRule). What a repaint
// alone shows (a shown modeless window's texts and bar) reaches the widgets only at the
// repaint, so that a file whose line is never painted costs no label of its own; anything
// else is drawn at once, after what is pending, since the toolkit may paint at any time
// from then on.
void CFltkBackend::WindowChanged(AfxWindow* hWnd, const AfxChange& change) {
    CDialogView* pView = ViewOf(hWnd);
    if (pView == nullptr)
        return;
    if (m_nLoops == 0 && pView->IsShown() &&
        CPendingControls::ShownByRepaint(pView->Dialog(), hWnd, change)) {
        m_pending.Add(hWnd);
    } else {
        ApplyPending();
        pView->Apply(hWnd, change);
    }
    if (hWnd->parent == nullptr && change.kind == AfxChange::Visibility && hWnd->IsVisible()) {
        // Showing it waited for its first paint.
        m_repaint.Painted(CRepaintRule::Clock::now());
        AfxReportShown(hWnd);
        return;
    }
    if (m_nLoops > 0 || !pView->IsShown())
        return;
    m_bHeld = true;
    if (change.kind != AfxChange::Text)
        return;
    const CRepaintRule::SDecision decision = m_repaint.TextSet(hWnd, Holding());
    if (decision.bRepaint)
        Repaint();
    if (decision.bNewStep && !pView->Dialog()->bModal)
        AfxReportStep(pView->Dialog());
}

void CFltkBackend::WindowDestroyed(AfxWindow* hDlg) {
    CDialogView* pView = ViewOf(hDlg);
    if (pView == nullptr)
        return;
    m_pending.DropDialog(hDlg);
    pView->Hide();
    hDlg->pView = nullptr;
    m_repaint.DialogGone();
    std::erase_if(m_views, [pView](const auto& view) { return view.get() == pView; });
}

bool CFltkBackend::RunModalLoop(AfxWindow* hDlg) {
    CDialogView* pView = ViewOf(hDlg);
    if (pView == nullptr)
        return false;
    ApplyPending();
    if (!pView->IsShown())
        pView->Show();
    ++m_nLoops;
    AfxReportModal(Dialogs());
    while (!hDlg->bEnded && pView->IsShown())
        Fl::wait();
    --m_nLoops;
    return true;
}

int CFltkBackend::MessageBox(const char* text, const char* caption, UINT type) {
    ApplyPending();
    CMessageBoxWindow box(text, caption, type, m_units);
    box.Show();
    ++m_nLoops;
    const CDialogWindow& window = box.Window();
    AfxReportMessageBox(
        {type, caption, box.Text(), AfxShownPlace{window.x(), window.y(), window.w(), window.h()}},
        Dialogs());
    box.Run();
    --m_nLoops;
    return IDOK;
}

AfxDialogList CFltkBackend::Dialogs() const {
    AfxDialogList dialogs;
    for (const auto& view : m_views)
        dialogs.push_back(view->Dialog());
    return dialogs;
}

CDialogView* CFltkBackend::ViewOf(AfxWindow* hWnd) const {
    return static_cast<CDialogView*>(AfxDialogOf(hWnd)->pView);
}

std::optional<std::chrono::steady_clock::time_point> CFltkBackend::HeldUntil() const {
    if (!m_bHeld || m_nLoops > 0)
        return std::nullopt;
    return m_repaint.NextDue();
}

void CFltkBackend::ShowHeldWrites() {
    if (m_bHeld && m_nLoops == 0)
        Repaint();
}

void CFltkBackend::ApplyPending() {
    m_pending.DrawAll([this](AfxWindow* hCtl) { ViewOf(hCtl)->ApplyState(hCtl); });
}

void CFltkBackend::Repaint() {
    const CRepaintRule::Clock::time_point start = CRepaintRule::Clock::now();
    ApplyPending();
    m_bHeld = false;
    Fl::check();
    m_repaint.Painted(start);
    for (const auto& view : m_views) {
        if (view->IsShown() && !view->Dialog()->bModal)
            AfxReportPainted(view->Dialog());
    }
}
