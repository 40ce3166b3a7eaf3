// How the manager's library operations are imported: by library and ordinal only. A
// Windows build links import libraries made from the stand-in's .def files, which map
// each name below to its ordinal; elsewhere the stand-in exports the names themselves.
#pragma once

#include "platform/Windows.h"

#if defined(_WIN32)
#define HOTSYNC_IMPORT __declspec(dllimport)
#define HOTSYNC_CALL __stdcall
#else
#define HOTSYNC_IMPORT __attribute__((visibility("default")))
#define HOTSYNC_CALL
#endif
