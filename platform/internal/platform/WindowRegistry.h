// The window model's bookkeeping and messages, shared by the files that build, change and
// remove windows.
#pragma once

#include "platform/WindowBackend.h"

// Makes the window and its controls known as live windows.
void AfxRegisterWindow(AfxWindow* hWnd);
// Forgets the window and its controls and detaches their framework objects.
void AfxUnregisterWindow(AfxWindow* hWnd);
// Frees the framework objects GetDlgItem made for the controls of this dialog.
void AfxFreeTempWnds(AfxWindow* hDlg);
// Tells the backend what changed in the window.
void AfxWindowChanged(AfxWindow* hWnd, AfxChange::Kind kind, UINT message = 0, WPARAM wParam = 0,
                      LPARAM lParam = 0);
// Delivers a message to a window of the model and gives the control's answer; 0 for a
// window that is not live.
LRESULT AfxSendMessage(AfxWindow* hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
// Raises a window of the model above the others; FALSE for a window that is not live.
BOOL AfxBringWindowToTop(AfxWindow* hWnd);
