// The windowed backend's module as the layer loads it: its file name and the one function
// it exports. Holds no toolkit declarations, so the layer can include it.
#pragma once

#include "platform/WindowBackend.h"

// The module's file, in the private library folder ("<libdir>/qelpcopy/").
inline constexpr char kToolkitModuleName[] = "libqelp_fltk.so";
// The name the factory below is looked up by.
inline constexpr char kToolkitFactoryName[] = "QelpCreateToolkitBackend";

// The windowed backend, owned by the caller; nullptr when no display can be opened or no
// font at all is installed (the toolkit would end the process in either case).
extern "C" CWindowBackend* QelpCreateToolkitBackend();
using ToolkitFactory = CWindowBackend* (*)();
