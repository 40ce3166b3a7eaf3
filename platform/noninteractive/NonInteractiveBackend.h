// The backend for a run with no display and no terminal: nothing is drawn, and whatever a
// person would have to answer is answered at once, so a script never waits.
#pragma once

#include "platform/WindowBackend.h"

#include <memory>

std::unique_ptr<CWindowBackend> CreateNonInteractiveBackend();
