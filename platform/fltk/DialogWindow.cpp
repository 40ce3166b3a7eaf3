#include "platform/fltk/DialogWindow.h"

#include "platform/fltk/ModelCalls.h"

#include <FL/Fl.H>

#include <algorithm>
#include <chrono>

namespace {

constexpr std::chrono::seconds kPaintWait{2};
// The window's first exposure is often read off the connection while the window is being
// mapped, and an event waiting in that queue wakes no wait for the connection: without a
// window manager, whose events would wake it, one long wait sat out the whole two seconds.
// Each short wait ends by handling what is queued.
constexpr std::chrono::milliseconds kPaintSlice{5};

} // namespace

CDialogWindow::CDialogWindow(int nWidth, int nHeight) : Fl_Double_Window(nWidth, nHeight) {
    size_range(nWidth, nHeight, nWidth, nHeight);
    xclass(ModelCalls().pfnGetAppName());
    end();
}

// A window manager places new windows as it likes; the dialogs ask to be centred, so the
// position is given explicitly.
bool CDialogWindow::ShowPainted(bool bCentre) {
    if (!shown())
        m_bPainted = false;
    if (bCentre)
        position((Fl::w() - w()) / 2, (Fl::h() - h()) / 2);
    show();
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + kPaintWait;
    for (;;) {
        Fl::flush();
        if (m_bPainted)
            break;
        const auto now = Clock::now();
        if (now >= deadline)
            break;
        Fl::wait(
            std::chrono::duration<double>(std::min<Clock::duration>(deadline - now, kPaintSlice))
                .count());
    }
    return m_bPainted;
}

void CDialogWindow::draw() {
    Fl_Double_Window::draw();
    m_bPainted = true;
}
