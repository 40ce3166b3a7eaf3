// Messages to windows by handle, and their order on the screen, with the linkage the
// Windows headers give them.
#pragma once

#include "platform/os/Windows.h"

extern "C" {
LRESULT SendMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
BOOL BringWindowToTop(HWND hWnd);
}
