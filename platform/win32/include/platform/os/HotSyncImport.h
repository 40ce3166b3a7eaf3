// The program calls the operations through a binding of its own that imports each by
// ordinal and works with either calling convention (platform/os/HotSyncCall.h); the
// stand-in's libraries are built with the calling convention the build asks for in
// HOTSYNC_CALL.
#pragma once

#define HOTSYNC_IMPORT
#ifndef HOTSYNC_CALL
#define HOTSYNC_CALL
#endif
