// Messages to windows by handle, and their order on the screen.
#pragma once

#include "platform/Windows.h"

// Delivers the message to the window at once and gives its answer; 0 for a handle that
// names no window.
LRESULT SendMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
// Raises the window above the program's other windows; FALSE for no window.
BOOL BringWindowToTop(HWND hWnd);
