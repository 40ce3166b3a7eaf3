#include "platform/WindowBackend.h"

namespace {

std::unique_ptr<CWindowBackend>& CurrentBackend() {
    static std::unique_ptr<CWindowBackend> backend;
    return backend;
}

} // namespace

// Chosen on first use, so that a run that shows nothing never looks for a display.
CWindowBackend& AfxGetBackend() {
    auto& backend = CurrentBackend();
    if (!backend)
        backend = AfxCreateDefaultBackend();
    return *backend;
}

void AfxSetBackend(std::unique_ptr<CWindowBackend> backend) {
    CurrentBackend() = std::move(backend);
}

void AfxHoldWrites(bool bHold) {
    if (const auto& backend = CurrentBackend())
        backend->HoldWrites(bHold);
}

std::optional<std::chrono::steady_clock::time_point> AfxHeldUntil() {
    const auto& backend = CurrentBackend();
    return backend ? backend->HeldUntil() : std::nullopt;
}

void AfxShowHeldWrites() {
    if (const auto& backend = CurrentBackend())
        backend->ShowHeldWrites();
}
