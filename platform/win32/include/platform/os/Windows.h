// The operating system's basic types, window and message constants and parameter packing:
// the Windows headers' own.
#pragma once

#include <windows.h>

#include <commctrl.h>
