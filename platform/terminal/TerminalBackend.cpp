#include "platform/terminal/TerminalBackend.h"

std::unique_ptr<CWindowBackend> CreateTerminalBackend() { return nullptr; }
