// The window model as the module's widgets reach it: through the calls the program handed
// over when it created the backend.
#pragma once

#include "platform/fltk/ToolkitModule.h"

// Keeps the program's calls for the rest of the process; the table must outlive it.
void SetModelCalls(const ToolkitCalls* pCalls);
// The program's calls, as kept when the backend was created.
const ToolkitCalls& ModelCalls();
