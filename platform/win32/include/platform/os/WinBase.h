// The operating system's whole-file copy: the Windows headers' own.
#pragma once

#include <windows.h>
