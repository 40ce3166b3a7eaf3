// The backend for a person at a terminal with no display: dialogs and message boxes as
// text on standard error, answers read from standard input.
#pragma once

#include "platform/WindowBackend.h"

#include <memory>

// The terminal backend when standard input and standard error are both terminals;
// nullptr otherwise.
std::unique_ptr<CWindowBackend> CreateTerminalBackend();
