#include "platform/os/ProgramPath.h"

#include <windows.h>

// The system cuts the name to the buffer without saying how long it is: the buffer grows
// until the name fits.
std::wstring AfxProgramPath() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD nLength =
            ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (nLength == 0)
            return {};
        if (nLength < path.size()) {
            path.resize(nLength);
            return path;
        }
        path.resize(2 * path.size());
    }
}
