// The windowed backend's module as the layer loads it: its file name, the one function it
// exports, and the calls into the window model the program hands it. Holds no toolkit
// declarations, so the layer can include it.
#pragma once

#include "platform/WindowBackend.h"

// The module's file, in the private library folder ("<libdir>/qelpcopy/").
inline constexpr char kToolkitModuleName[] = "libqelp_fltk.so";
// The name the factory below is looked up by.
inline constexpr char kToolkitFactoryName[] = "QelpCreateToolkitBackend";

// What the module calls in the program, handed over when the backend is created: the
// module reaches nothing of the program by name, so the program exports nothing for it.
struct ToolkitCalls {
    // AfxNotify: a control reports a notification to its dialog.
    void (*pfnNotify)(AfxWindow* hDlg, int nID, UINT nCode);
    // AfxSelectRow: the person selects a row of a list (-1 for none).
    void (*pfnSelectRow)(AfxWindow* hList, int nRow);
    // AfxGetAppName: the application's title.
    LPCTSTR (*pfnGetAppName)();
};

// The windowed backend, owned by the caller, calling the program through pCalls (kept
// for the life of the process); nullptr when pCalls is nullptr, no display can be opened
// or no font at all is installed (the toolkit would end the process in either case).
extern "C" CWindowBackend* QelpCreateToolkitBackend(const ToolkitCalls* pCalls);
using ToolkitFactory = CWindowBackend* (*)(const ToolkitCalls*);
