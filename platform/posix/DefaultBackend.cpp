#include "platform/ToolkitBackend.h"
#include "platform/WindowBackend.h"
#include "platform/noninteractive/NonInteractiveBackend.h"
#include "platform/terminal/TerminalBackend.h"

// The FLTK windows where a display can be had, else the terminal form for a person at a terminal,
// else answers at once so that a script never waits.
std::unique_ptr<CWindowBackend> AfxCreateDefaultBackend() {
    SToolkitLoad toolkit = AfxLoadToolkitBackend();
    if (toolkit.pBackend)
        return std::move(toolkit.pBackend);
    if (auto backend = CreateTerminalBackend())
        return backend;
    return CreateNonInteractiveBackend(toolkit.bModuleFailed ? NoPerson::WindowsFailed
                                                             : NoPerson::NoneThere);
}
