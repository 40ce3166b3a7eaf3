// Messages to windows by handle, and their order on the screen.
//
// SendMessageA delivers the message to the window at once and gives its answer; 0 for a
// handle that names no window. BringWindowToTop raises the window above the program's
// other windows; FALSE for no window.
#pragma once

#include "platform/Windows.h"
#include "platform/os/WinUser.h"
