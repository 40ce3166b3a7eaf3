#include "platform/os/WideArguments.h"

#include "platform/Windows.h"

#include <cstdlib>

// The windowed program's entry point, as the framework's own, in its wide form: the
// run-time library has split the wide command line by the same rules as the narrow one,
// before the system could turn any character into a look-alike.
int WINAPI wWinMain(HINSTANCE /*hInstance*/, HINSTANCE /*hPrevInstance*/, LPWSTR /*lpCmdLine*/,
                    int /*nCmdShow*/) {
    return AfxWinMainWide(__argc, __wargv);
}
