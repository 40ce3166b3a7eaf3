/*
 * Plays the user's part in modal dialogs and records what windows do. RunModalLoop wraps the
 * dialog in a CScriptedDialog and hands it to the script at the head of the queue, whose calls
 * look controls up by id and act on them through AfxNotify and AfxSelectRow. Each record holds the
 * window's state at that moment, so later changes leave it as it was.
 */
#include "platform/scripted/ScriptedBackend.h"

#include "platform/WindowQueries.h"

AfxWindow* CScriptedDialog::Control(int nID) const {
    return m_hDlg->FindChild(nID);
}

std::string CScriptedDialog::Text(int nID) const {
    AfxWindow* hCtl = Control(nID);
    return hCtl != nullptr ? hCtl->text : std::string();
}

bool CScriptedDialog::IsVisible(int nID) const {
    AfxWindow* hCtl = Control(nID);
    return hCtl != nullptr && hCtl->IsVisible();
}

std::vector<std::string> CScriptedDialog::Rows(int nID) const {
    AfxWindow* hCtl = Control(nID);
    return hCtl != nullptr ? hCtl->rows : std::vector<std::string>();
}

int CScriptedDialog::Selection(int nID) const {
    AfxWindow* hCtl = Control(nID);
    return hCtl != nullptr ? hCtl->nCurSel : -1;
}

void CScriptedDialog::Click(int nID) {
    AfxWindow* hCtl = Control(nID);
    if (hCtl == nullptr || hCtl->kind != AfxWindowKind::Button || !hCtl->IsVisible() ||
        !hCtl->IsEnabled())
        return;
    AfxNotify(m_hDlg, nID, BN_CLICKED);
}

void CScriptedDialog::Escape() {
    // Sent to the dialog directly, not through Click, so it needs no visible or enabled IDCANCEL
    // button.
    AfxNotify(m_hDlg, IDCANCEL, BN_CLICKED);
}

void CScriptedDialog::CloseBox() {
    if ((m_hDlg->dwStyle & WS_SYSMENU) != 0)
        AfxNotify(m_hDlg, IDCANCEL, BN_CLICKED);
}

void CScriptedDialog::Enter() {
    // The search ends at the first default button, even if Click then refuses it.
    for (const auto& child : m_hDlg->children) {
        if (AfxIsDefaultButton(child.get())) {
            Click(child->nID);
            return;
        }
    }
}

void CScriptedDialog::SelectRow(int nID, int nRow) {
    if (AfxWindow* hCtl = Control(nID))
        AfxSelectRow(hCtl, nRow);
}

void CScriptedDialog::DoubleClickRow(int nID, int nRow) {
    AfxWindow* hCtl = Control(nID);
    // With 3 rows only 0 to 2 pass; -1 or 3 neither changes the selection nor notifies.
    if (hCtl == nullptr || nRow < 0 || nRow >= static_cast<int>(hCtl->rows.size()))
        return;
    AfxSelectRow(hCtl, nRow);
    if ((hCtl->dwStyle & LBS_NOTIFY) != 0)
        AfxNotify(m_hDlg, nID, LBN_DBLCLK);
}

void CScriptedBackend::WindowCreated(AfxWindow* hDlg) {
    events.push_back({Event::Created, hDlg->nID, hDlg->nID, hDlg->text, hDlg->IsVisible()});
}

void CScriptedBackend::WindowChanged(AfxWindow* hWnd, const AfxChange& change) {
    // Indexed by change.kind, so the entries must keep the order of that enumeration.
    static constexpr Event::Kind kKinds[] = {Event::Text, Event::Visibility, Event::Message,
                                             Event::Top};
    events.push_back({kKinds[change.kind], AfxDialogOf(hWnd)->nID, hWnd->nID, hWnd->text,
                      hWnd->IsVisible(), change.message, change.wParam, change.lParam});
}

void CScriptedBackend::WindowDestroyed(AfxWindow* hDlg) {
    events.push_back({Event::Destroyed, hDlg->nID, hDlg->nID, hDlg->text, hDlg->IsVisible()});
}

bool CScriptedBackend::RunModalLoop(AfxWindow* hDlg) {
    CScriptedDialog dialog(hDlg);
    if (m_scripts.empty()) {
        ++nUnscripted;
    } else {
        // Taken off the queue before it runs, so that a dialog opened by the script gets the next
        // entry, not this one.
        Script script = std::move(m_scripts.front());
        m_scripts.pop_front();
        if (!script)
            return false;
        script(dialog);
    }
    // A script that leaves the dialog open has walked away from it: that is Escape.
    if (!hDlg->bEnded)
        dialog.Escape();
    return true;
}

int CScriptedBackend::MessageBox(const char* text, const char* caption, UINT type) {
    boxes.push_back({text, caption, type});
    return IDOK;
}
