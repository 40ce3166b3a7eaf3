// The system's window calls, answered by the layer's window model, which tells the
// windowed backend what to pass on to the real windows.
#include "platform/WinUser.h"

#include "platform/WindowRegistry.h"

LRESULT AfxWinSendMessage(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    return AfxSendMessage(AfxWindowOf(hWnd), Msg, wParam, lParam);
}

BOOL AfxWinBringWindowToTop(HWND hWnd) {
    return AfxBringWindowToTop(AfxWindowOf(hWnd));
}
