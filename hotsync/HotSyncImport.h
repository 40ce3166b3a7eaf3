// How the manager's library operations are declared. Elsewhere the stand-in exports the
// names themselves. On Windows the program calls them through a binding of its own that
// imports each operation by ordinal (hotsync/win32/), and the stand-in's libraries are built
// with the calling convention the build asks for in HOTSYNC_CALL.
#pragma once

#include "platform/Windows.h"

#if defined(_WIN32)
#define HOTSYNC_IMPORT
#ifndef HOTSYNC_CALL
#define HOTSYNC_CALL
#endif
#else
#define HOTSYNC_IMPORT __attribute__((visibility("default")))
#define HOTSYNC_CALL
#endif
