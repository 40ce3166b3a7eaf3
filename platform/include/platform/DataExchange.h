// Dialog data exchange: moving values between a dialog's controls and its members.
#pragma once

#include "platform/String.h"
#include "platform/Wnd.h"

class CDataExchange {
public:
    CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
        : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd) {}

    BOOL m_bSaveAndValidate; // TRUE: controls to members
    CWnd* m_pDlgWnd;
};

// Attaches rControl to control nIDC the first time; later calls change nothing.
void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);
// Into the member: the selected row's text, or empty when no row is selected. Into the
// list: selects the first row, from the top and ignoring case, that begins with the
// member's text; an empty member selects no row, and no match changes nothing.
void DDX_LBString(CDataExchange* pDX, int nIDC, CString& value);
