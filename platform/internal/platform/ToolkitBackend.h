// The windowed backend, kept in a library of its own that is loaded only when the first
// window or message box is needed, so that a run that shows nothing never loads a toolkit.
#pragma once

#include "platform/WindowBackend.h"

#include <memory>

// What looking for the windowed backend came to.
struct SToolkitLoad {
    // The windowed backend; nullptr when there is no display, the display cannot be
    // opened or no font is installed, or the module is missing or cannot be loaded.
    std::unique_ptr<CWindowBackend> pBackend;
    // A display is named, but its window module is missing or cannot be loaded (the cause
    // is on standard error): no one can say the display would not have shown the windows.
    bool bModuleFailed = false;
};

// Looks for the windowed backend when a display is named (DISPLAY).
SToolkitLoad AfxLoadToolkitBackend();
