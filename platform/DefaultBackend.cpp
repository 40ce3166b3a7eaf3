/*
 * Makes the non-interactive backend the one used when none has been set.
 */
#include "platform/WindowBackend.h"
#include "platform/noninteractive/NonInteractiveBackend.h"

std::unique_ptr<CWindowBackend> AfxCreateDefaultBackend() { return CreateNonInteractiveBackend(); }
