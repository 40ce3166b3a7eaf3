#include "platform/noninteractive/NonInteractiveBackend.h"

#include "platform/ControlBytes.h"
#include "platform/PlainLines.h"
#include "platform/WinApp.h"
#include "platform/WindowQueries.h"

#include <cstdio>
#include <string>

namespace {

void WriteTextOut(const std::string& text) {
    const std::string out = AfxPlainLines(text);
    std::fwrite(out.data(), 1, out.size(), stdout);
    // Flushed at once, so this text comes out ahead of later lines on standard error, which is not
    // buffered.
    std::fflush(stdout);
}

class CNonInteractiveBackend final : public CWindowBackend {
public:
    explicit CNonInteractiveBackend(NoPerson why) : m_why(why) {}

    void WindowCreated(AfxWindow*) override {}
    void WindowChanged(AfxWindow*, const AfxChange&) override {}
    void WindowDestroyed(AfxWindow*) override {}

    // A dialog that only informs has its texts written to standard output and is
    // acknowledged; any other needs a person's choice and is cancelled, or not shown when the
    // windows failed, with a line saying so.
    bool RunModalLoop(AfxWindow* hDlg) override {
        if (AfxOnlyInforms(hDlg)) {
            for (const auto& child : hDlg->children) {
                if (child->kind == AfxWindowKind::Edit && child->IsVisible())
                    WriteTextOut(child->text);
            }
            AfxNotify(hDlg, IDOK, BN_CLICKED);
            return true;
        }
        if (m_why == NoPerson::WindowsFailed) {
            std::fprintf(stderr, "%s: %s: cannot be shown without the window module\n",
                         AfxGetAppName(), hDlg->text.c_str());
            return false;
        }
        std::fprintf(stderr, "%s: %s: needs a window or a terminal to be answered\n",
                     AfxGetAppName(), hDlg->text.c_str());
        AfxNotify(hDlg, IDCANCEL, BN_CLICKED);
        return true;
    }

    int MessageBox(const char* text, const char* caption, UINT type) override {
        // One line for each message, whatever its values hold: a script reads the lines, and
        // standard error is often a terminal even where nobody answers.
        const std::string line = AfxMarkControlBytes(AfxMessageBoxLine(text, caption, type)) + "\n";
        std::fwrite(line.data(), 1, line.size(), stderr);
        return IDOK;
    }

private:
    NoPerson m_why;
};

} // namespace

std::unique_ptr<CWindowBackend> CreateNonInteractiveBackend(NoPerson why) {
    return std::make_unique<CNonInteractiveBackend>(why);
}
