// Messages to windows by handle, and their order on the screen: the layer's, which hands
// them to the window model; the model passes them on to the windows on the screen.
#pragma once

#include <windows.h>

LRESULT AfxWinSendMessage(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
BOOL AfxWinBringWindowToTop(HWND hWnd);
#define SendMessageA AfxWinSendMessage
#define BringWindowToTop AfxWinBringWindowToTop
