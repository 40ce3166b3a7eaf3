// The stand-in's libraries export the operations under these very names, which the loader
// binds when the program starts.
#pragma once

#define HOTSYNC_IMPORT __attribute__((visibility("default")))
#define HOTSYNC_CALL
