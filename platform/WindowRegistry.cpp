// The live windows of the model: which handles name a window, and finding a control.
#include "platform/WindowRegistry.h"

#include "platform/Wnd.h"

#include <unordered_set>

namespace {

// Addresses only; the windows are owned elsewhere, children by their parent.
std::unordered_set<const AfxWindow*>& LiveWindows() {
    static std::unordered_set<const AfxWindow*> windows;
    return windows;
}

} // namespace

AfxWindow* AfxWindow::FindChild(int nChildID) const {
    for (const auto& child : children) {
        if (child->nID == nChildID)
            return child.get();
    }
    return nullptr;
}

// Looks the address up without reading the window, so a stale pointer can be tested.
bool AfxIsWindow(const AfxWindow* hWnd) {
    return hWnd != nullptr && LiveWindows().contains(hWnd);
}

bool AfxIsWindow(HWND hWnd) {
    return AfxIsWindow(static_cast<const AfxWindow*>(AfxWindowOf(hWnd)));
}

// Takes in the whole tree below hWnd; registering a window twice changes nothing.
void AfxRegisterWindow(AfxWindow* hWnd) {
    LiveWindows().insert(hWnd);
    for (const auto& child : hWnd->children)
        AfxRegisterWindow(child.get());
}

// Needs the whole tree still in memory. The framework object loses its handle only if it still
// refers to this window.
void AfxUnregisterWindow(AfxWindow* hWnd) {
    for (const auto& child : hWnd->children)
        AfxUnregisterWindow(child.get());
    if (hWnd->pWnd != nullptr && hWnd->pWnd->m_hWnd == AfxHandleOf(hWnd))
        hWnd->pWnd->m_hWnd = nullptr;
    LiveWindows().erase(hWnd);
}
