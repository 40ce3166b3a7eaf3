#include "platform/WinApp.h"
#include "platform/Windows.h"

#include <cstdlib>

// The windowed program's entry point, as the framework's own: the run-time library has
// already split the command line into the argument vector the command-line walk reads.
int WINAPI WinMain(HINSTANCE /*hInstance*/, HINSTANCE /*hPrevInstance*/, LPSTR /*lpCmdLine*/,
                   int /*nCmdShow*/) {
    return AfxWinMain(__argc, __argv);
}
