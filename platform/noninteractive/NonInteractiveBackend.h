// The backend for a run with no display and no terminal: nothing is drawn, and whatever a
// person would have to answer is answered at once, so a script never waits.
#pragma once

#include "platform/WindowBackend.h"

#include <memory>

// Why no person answers: nobody is there (a dialog that needs a choice is cancelled), or the
// windows of a named display could not be had (such a dialog could not be shown: a person
// at the display may be waiting for it, and no answer is made up for them).
enum class NoPerson { NoneThere, WindowsFailed };

std::unique_ptr<CWindowBackend> CreateNonInteractiveBackend(NoPerson why = NoPerson::NoneThere);
