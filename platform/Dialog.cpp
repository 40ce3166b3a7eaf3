/*
 * Builds a dialog's window tree from its resource template and runs it, modal or modeless.
 * BuildWindow makes, registers and announces the tree; OnInitDialog then fills the controls,
 * before anything is shown. A modal run ends when EndDialog has marked the window, and DoModal
 * then destroys it. The dialog owns its window through m_hWnd from BuildWindow until
 * DestroyWindow.
 */
#include "platform/Dialog.h"

#include "platform/Resource.h"
#include "platform/WindowRegistry.h"

#include <cstring>
#include <new>

namespace {

AfxWindowKind KindOf(const char* pszClass) {
    struct Entry {
        const char* pszClass;
        AfxWindowKind kind;
    };
    static constexpr Entry kKinds[] = {
        {WC_BUTTON, AfxWindowKind::Button},        {WC_EDIT, AfxWindowKind::Edit},
        {WC_STATIC, AfxWindowKind::Static},        {WC_LISTBOX, AfxWindowKind::ListBox},
        {PROGRESS_CLASS, AfxWindowKind::Progress},
    };
    for (const Entry& entry : kKinds) {
        // Class names must match exactly, letter case included; one not in the table gives Other.
        if (std::strcmp(entry.pszClass, pszClass) == 0)
            return entry.kind;
    }
    return AfxWindowKind::Other;
}

std::unique_ptr<AfxWindow> BuildFromTemplate(const DLGTEMPLATEDATA& dialog) {
    auto window = std::make_unique<AfxWindow>();
    window->kind = AfxWindowKind::Dialog;
    window->nID = static_cast<int>(dialog.nID);
    window->dwStyle = dialog.dwStyle;
    window->x = dialog.x;
    window->y = dialog.y;
    window->cx = dialog.cx;
    window->cy = dialog.cy;
    window->text = dialog.pszCaption != nullptr ? dialog.pszCaption : "";
    window->fontFace = dialog.pszFontFace != nullptr ? dialog.pszFontFace : "";
    window->wPointSize = dialog.wPointSize;
    for (const DLGITEMTEMPLATEDATA& item : dialog.items) {
        auto control = std::make_unique<AfxWindow>();
        control->kind = KindOf(item.pszClass);
        control->className = item.pszClass;
        control->nID = item.nID;
        // WS_CHILD is added whatever the template says, since each item becomes a child of the
        // dialog.
        control->dwStyle = item.dwStyle | WS_CHILD;
        control->x = item.x;
        control->y = item.y;
        control->cx = item.cx;
        control->cy = item.cy;
        // A progress bar's template text is its class's business and never shown.
        if (control->kind != AfxWindowKind::Progress && item.pszText != nullptr)
            control->text = item.pszText;
        // This plain pointer stays valid when the unique_ptr is moved or released, because the
        // window itself keeps its address.
        control->parent = window.get();
        window->children.push_back(std::move(control));
    }
    return window;
}

} // namespace

BEGIN_MESSAGE_MAP(CDialog, CWnd)
ON_COMMAND(IDOK, OnOK)
ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

// Every window of the program is a top-level window: the parent is accepted for the
// framework's interface and not used.
CDialog::CDialog(UINT nIDTemplate, CWnd* /*pParentWnd*/) : m_nIDTemplate(nIDTemplate) {}

CDialog::~CDialog() {
    // Does nothing when the window is already gone, as after DoModal.
    DestroyWindow();
}

BOOL CDialog::BuildWindow(UINT nIDTemplate) {
    // One object has one window at a time: a second build is refused and leaves the first
    // untouched.
    if (m_hWnd != nullptr)
        return FALSE;
    const DLGTEMPLATEDATA* dialog = AfxFindDialogTemplate(nIDTemplate);
    if (dialog == nullptr)
        return FALSE;
    // Ownership leaves the unique_ptr here; DestroyWindow deletes the window.
    AfxWindow* hWnd = BuildFromTemplate(*dialog).release();
    hWnd->pWnd = this;
    m_hWnd = AfxHandleOf(hWnd);
    AfxRegisterWindow(hWnd);
    AfxGetBackend().WindowCreated(hWnd);
    return TRUE;
}

// Memory that runs out while the dialog is built, filled or shown ends it as a dialog that
// could not be built, and the program goes on; so does a backend that cannot show it.
int CDialog::DoModal() {
    try {
        if (!BuildWindow(m_nIDTemplate))
            return -1;
        AfxWindow* hWnd = AfxWindowOf(m_hWnd);
        hWnd->bModal = true;
        OnInitDialog();
        bool bShown = true;
        // OnInitDialog may already have called EndDialog; the dialog is then never shown, and its
        // result is still returned.
        if (!hWnd->bEnded) {
            ShowWindow(SW_SHOW);
            bShown = AfxGetBackend().RunModalLoop(hWnd);
        }
        // Gives -1 when the backend could not show the dialog, the EndDialog value when it was
        // ended, and IDCANCEL when the loop returned without either. It is read before
        // DestroyWindow deletes hWnd.
        const int nResult = !bShown ? -1 : hWnd->bEnded ? hWnd->nResult : IDCANCEL;
        DestroyWindow();
        return nResult;
    } catch (const std::bad_alloc&) {
        DestroyWindow();
        return -1;
    }
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* /*pParentWnd*/) {
    m_nIDTemplate = nIDTemplate;
    if (!BuildWindow(nIDTemplate))
        return FALSE;
    OnInitDialog();
    // Unlike DoModal, which shows its window in any case, a modeless dialog is shown here only if
    // it is already marked visible.
    if (AfxWindowOf(m_hWnd)->IsVisible())
        ShowWindow(SW_SHOW);
    return TRUE;
}

BOOL CDialog::DestroyWindow() {
    if (!AfxIsWindow(m_hWnd))
        return FALSE;
    AfxWindow* hWnd = AfxWindowOf(m_hWnd);
    // The backend is told while the window is still whole and registered; the delete comes last,
    // since the calls before it use the pointer.
    AfxGetBackend().WindowDestroyed(hWnd);
    AfxUnregisterWindow(hWnd);
    AfxFreeTempWnds(hWnd);
    delete hWnd;
    m_hWnd = nullptr;
    return TRUE;
}

void CDialog::EndDialog(int nResult) {
    AfxWindow* hWnd = AfxWindowOf(m_hWnd);
    if (!AfxIsWindow(hWnd))
        return;
    // Only marks the window. It stays alive, so a handler may go on using its controls after this
    // call.
    hWnd->bEnded = true;
    hWnd->nResult = nResult;
}

BOOL CDialog::OnInitDialog() {
    // FALSE moves the members' values into the controls; OnOK passes TRUE for the other way.
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK() {
    // If the exchange fails, the dialog stays open.
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() {
    // No exchange takes place here, so values typed into the controls are not copied to the
    // members.
    EndDialog(IDCANCEL);
}
