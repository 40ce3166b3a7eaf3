// The operating system's basic types, the window and message constants the templates and
// the install run name, and the macros that pack message parameters; the framework's own
// names besides.
#pragma once

#include "platform/os/Windows.h"

// The id of a control that is never addressed.
#define IDC_STATIC (-1)
