// CWnd: a framework object attached to one window of the window model. Where the Windows
// headers rename SetWindowText and SendMessage to their A forms, every file sees the same
// renames through platform/Windows.h, so declarations and calls are renamed alike.
#pragma once

#include "platform/CmdTarget.h"
#include "platform/String.h"
#include "platform/WinUser.h"

class CDataExchange;

class CWnd : public CCmdTarget {
public:
    CWnd() = default;
    ~CWnd() override;

    HWND GetSafeHwnd() const { return m_hWnd; }
    // The object for child control nID of this window; nullptr when there is none.
    CWnd* GetDlgItem(int nID) const;
    void SetWindowText(LPCTSTR lpszString);
    void GetWindowText(CString& rString) const;
    // SW_SHOW or SW_HIDE; TRUE when the window was visible before.
    BOOL ShowWindow(int nCmdShow);
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    // The operating system's SendMessageA, which the method above would hide inside the
    // framework's classes where it is renamed SendMessageA.
    static LRESULT SendMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
        return ::SendMessageA(hWnd, Msg, wParam, lParam);
    }

    // Moves data between the controls and the members (TRUE: controls to members).
    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);
    virtual void DoDataExchange(CDataExchange* pDX);

    HWND m_hWnd = nullptr;
};
