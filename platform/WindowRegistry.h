// The window model's bookkeeping, shared by the files that build and remove windows.
#pragma once

#include "platform/WindowBackend.h"

// Makes the window and its controls known as live windows.
void AfxRegisterWindow(HWND hWnd);
// Forgets the window and its controls and detaches their framework objects.
void AfxUnregisterWindow(HWND hWnd);
// Frees the framework objects GetDlgItem made for the controls of this dialog.
void AfxFreeTempWnds(HWND hDlg);
