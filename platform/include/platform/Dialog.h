// CDialog: a window built from a dialog template, shown modally by DoModal or modelessly
// by Create.
#pragma once

#include "platform/Wnd.h"

class CDialog : public CWnd {
public:
    // A dialog for template nIDTemplate; the window is made by DoModal or Create.
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    ~CDialog() override;

    // Builds the window, runs OnInitDialog and, unless that ended the dialog, shows it until
    // a handler ends it. The value given to EndDialog; -1 when the window cannot be built or
    // put on the screen, or memory runs out meanwhile.
    virtual int DoModal();
    // Builds the window modelessly and runs OnInitDialog; FALSE when it cannot be built.
    BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    // Removes the window and its controls; FALSE when there is none.
    BOOL DestroyWindow();
    void EndDialog(int nResult);

    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();

    DECLARE_MESSAGE_MAP()

private:
    BOOL BuildWindow(UINT nIDTemplate);

    UINT m_nIDTemplate;
};
