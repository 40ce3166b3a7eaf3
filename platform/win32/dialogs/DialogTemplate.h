// A dialog of the window model as the operating system's extended in-memory dialog
// template, ready for DialogBoxIndirectParamA or CreateDialogIndirectParamA.
#pragma once

#include "platform/win32/dialogs/RealWindowCalls.h"

#include "platform/WindowBackend.h"

#include <vector>

// The template of the dialog and its controls as the model holds them now (texts,
// visibility, styles), its texts converted from the ANSI code page; edit boxes are left
// empty, for their text to be set once they are made. The buffer is
// DWORD-aligned, as the operating system requires.
std::vector<DWORD> AfxBuildDialogTemplate(const AfxWindow& dialog);
