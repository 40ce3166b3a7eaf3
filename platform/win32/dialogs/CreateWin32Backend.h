// The windowed backend on Windows: every dialog of the model as a real dialog of the
// operating system, message boxes the system's own.
#pragma once

#include "platform/WindowBackend.h"

#include <memory>

// The backend; it shows windows only where the caller has found that windows can be made.
std::unique_ptr<CWindowBackend> CreateWin32Backend();
