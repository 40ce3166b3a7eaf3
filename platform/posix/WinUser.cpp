// The operating system's window calls, answered by the layer's window model.
#include "platform/WinUser.h"

#include "platform/WindowRegistry.h"

LRESULT SendMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    return AfxSendMessage(AfxWindowOf(hWnd), Msg, wParam, lParam);
}

BOOL BringWindowToTop(HWND hWnd) {
    return AfxBringWindowToTop(AfxWindowOf(hWnd));
}
