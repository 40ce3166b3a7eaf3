#include "platform/fltk/DialogWindow.h"

#include "platform/fltk/ModelCalls.h"

#include <FL/Fl.H>

#include <chrono>

namespace {

constexpr std::chrono::seconds kPaintWait{2};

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
    while (!m_bPainted) {
        const auto now = Clock::now();
        if (now >= deadline)
            break;
        Fl::wait(std::chrono::duration<double>(deadline - now).count());
    }
    Fl::flush();
    return m_bPainted;
}

void CDialogWindow::draw() {
    Fl_Double_Window::draw();
    m_bPainted = true;
}
