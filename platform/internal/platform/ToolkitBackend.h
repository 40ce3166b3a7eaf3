// The windowed backend, kept in a library of its own that is loaded only when the first
// window or message box is needed, so that a run that shows nothing never loads a toolkit.
#pragma once

#include "platform/WindowBackend.h"

#include <memory>

// The windowed backend when a display can be opened and the toolkit loaded; nullptr
// otherwise.
std::unique_ptr<CWindowBackend> AfxLoadToolkitBackend();
