// The framework's message box, captioned with the application title.
#pragma once

#include "platform/Windows.h"

// Shows the text with the icon that nType names and one OK button, and waits until it is
// dismissed. The button pressed (IDOK).
int AfxMessageBox(LPCTSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);
