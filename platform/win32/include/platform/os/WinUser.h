// Messages to windows by handle, and their order on the screen: the layer's, which hands
// them to the window model; the model passes them on to the windows on the screen.
#pragma once

#ifdef AFX_REAL_WINDOW_CALLS
#error "the Windows backend must not see the layer's renames of system calls"
#endif

#include <windows.h>

LRESULT AfxWinSendMessage(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
BOOL AfxWinBringWindowToTop(HWND hWnd);
#define SendMessageA AfxWinSendMessage
#define BringWindowToTop AfxWinBringWindowToTop
