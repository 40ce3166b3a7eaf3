#include "platform/ToolkitBackend.h"

std::unique_ptr<CWindowBackend> AfxLoadToolkitBackend() { return nullptr; }
