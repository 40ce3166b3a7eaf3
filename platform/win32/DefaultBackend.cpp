#include "platform/WindowBackend.h"
#include "platform/noninteractive/NonInteractiveBackend.h"

// Until the program draws windows of the operating system's own, every dialog and message
// box is answered at once, as without a person elsewhere.
std::unique_ptr<CWindowBackend> AfxCreateDefaultBackend() {
    return CreateNonInteractiveBackend();
}
