// Dialog data exchange between the model's controls and a dialog's members.
#include "platform/DataExchange.h"

#include "platform/MbString.h"
#include "platform/WindowRegistry.h"

namespace {

// Control nIDC of the dialog pDX works on; nullptr when the dialog or the control is gone.
AfxWindow* ControlOf(CDataExchange* pDX, int nIDC) {
    AfxWindow* pDialog = AfxWindowOf(pDX->m_pDlgWnd->m_hWnd);
    return AfxIsWindow(pDialog) ? pDialog->FindChild(nIDC) : nullptr;
}

} // namespace

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl) {
    // A control that is already attached keeps its window, so later exchanges do not attach it
    // again.
    if (rControl.m_hWnd != nullptr)
        return;
    AfxWindow* hControl = ControlOf(pDX, nIDC);
    if (hControl == nullptr)
        return;
    rControl.m_hWnd = AfxHandleOf(hControl);
    // The link goes both ways: rControl reaches the window through m_hWnd, and the window reaches
    // rControl through pWnd.
    hControl->pWnd = &rControl;
}

void DDX_LBString(CDataExchange* pDX, int nIDC, CString& value) {
    AfxWindow* hList = ControlOf(pDX, nIDC);
    if (hList == nullptr)
        return;
    if (pDX->m_bSaveAndValidate) {
        const int sel = hList->nCurSel;
        // A selection outside the rows, such as a negative index, gives an empty value.
        value =
            sel >= 0 && sel < static_cast<int>(hList->rows.size()) ? hList->rows[sel].c_str() : "";
        return;
    }
    // An empty value is a prefix of every row and would select row 0, so the selection is left as
    // it is.
    if (value.IsEmpty())
        return;
    const std::string_view prefix = value.View();
    for (std::size_t row = 0; row < hList->rows.size(); ++row) {
        const std::string& text = hList->rows[row];
        if (text.size() < prefix.size())
            continue;
        // Only as many bytes as value has are compared: "ab" selects the first row such as "ABc",
        // while "a" was passed over as too short.
        const CString head(std::string_view(text).substr(0, prefix.size()));
        if (_mbsicmp(reinterpret_cast<const unsigned char*>(static_cast<LPCTSTR>(head)),
                     reinterpret_cast<const unsigned char*>(static_cast<LPCTSTR>(value))) == 0) {
            AfxSelectRow(hList, static_cast<int>(row));
            return;
        }
    }
}
