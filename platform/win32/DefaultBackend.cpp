#include "platform/WindowBackend.h"
#include "platform/noninteractive/NonInteractiveBackend.h"
#include "platform/win32/dialogs/CreateWin32Backend.h"

namespace {

// A service, session 0 or a task with no visible desktop runs in a window station that no
// person sees; when the question cannot be asked, a person is assumed.
bool IsWindowStationVisible() {
    USEROBJECTFLAGS flags{};
    DWORD nNeeded = 0;
    if (!::GetUserObjectInformationA(::GetProcessWindowStation(), UOI_FLAGS, &flags, sizeof flags,
                                     &nNeeded))
        return true;
    return (flags.dwFlags & WSF_VISIBLE) != 0;
}

// A desktop that takes no window at all (Wine with no display) shows nothing either.
bool CanCreateWindows() {
    HWND hWnd = ::CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                  ::GetModuleHandleA(nullptr), nullptr);
    if (hWnd == nullptr)
        return false;
    ::DestroyWindow(hWnd);
    return true;
}

} // namespace

// Real windows where a person can see them, else answers at once, so that a silent install
// never waits on a window nobody can see.
std::unique_ptr<CWindowBackend> AfxCreateDefaultBackend() {
    if (IsWindowStationVisible() && CanCreateWindows())
        return CreateWin32Backend();
    return CreateNonInteractiveBackend();
}
