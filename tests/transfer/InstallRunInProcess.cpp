/*
 * Runs the whole program inside the test process and turns what the scripted backend recorded into
 * lines a test can compare. SetUp points the program at the test's own folders and installs the
 * backend, Run calls the program's entry point, and ProgressWrites then reads the recorded events.
 * The environment, current folder, backend and progress window pointer belong to the whole
 * process, so TearDown has to put back what the next test would otherwise inherit.
 */
#include "tests/transfer/InstallRunInProcess.h"

#include "platform/FileFind.h"
#include "platform/WinApp.h"
#include "ui/ProgressDlg.h"
#include "ui/res/resource.h"

#include <cstdlib>

void InstallRunInProcess::SetUp() {
    ::setenv("HOTSYNC_ROOT", root.c_str(), 1);
    m_previousDir = std::filesystem::current_path();
    std::filesystem::current_path(work);
    auto backend = std::make_unique<CScriptedBackend>();
    // The pointer is taken before the move, since the backend's ownership passes on and ui only
    // observes it.
    ui = backend.get();
    AfxSetBackend(std::move(backend));
}

void InstallRunInProcess::TearDown() {
    // A run that stops behind the no-files warning leaves its window to the process.
    delete g_pProgressDlg;
    g_pProgressDlg = nullptr;
    std::filesystem::current_path(m_previousDir);
    ::unsetenv("HOTSYNC_ROOT");
}

// The arguments are taken by value because argv points into these strings, which must stay
// writable and alive during the call. The closing null is not counted in argc.
int InstallRunInProcess::Run(std::vector<std::string> args) {
    std::vector<char*> argv{const_cast<char*>("QELPcopy")};
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    return AfxWinMain(static_cast<int>(argv.size() - 1), argv.data());
}

std::vector<std::string> InstallRunInProcess::ProgressWrites() const {
    std::vector<std::string> writes;
    for (const CScriptedBackend::Event& e : ui->events) {
        // Events of other dialogs are left out, and so are those of the progress window itself,
        // which carry its own ID as the control.
        if (e.nDialogID != IDD_PROGRESS || e.nControlID == IDD_PROGRESS)
            continue;
        const std::string id = std::to_string(e.nControlID);
        if (e.kind == CScriptedBackend::Event::Text) {
            writes.push_back(id + " text: " + e.text);
        } else if (e.kind == CScriptedBackend::Event::Message && e.message == PBM_SETRANGE) {
            // The range is packed into lParam, lower end in the low word and upper end in the high
            // word. The otherwise unused parameter is written out too, so that a stray value shows
            // up.
            writes.push_back(id + " PBM_SETRANGE " + std::to_string(LOWORD(e.lParam)) + ".." +
                             std::to_string(HIWORD(e.lParam)) + " w" + std::to_string(e.wParam));
        } else if (e.kind == CScriptedBackend::Event::Message && e.message == PBM_SETPOS) {
            writes.push_back(id + " PBM_SETPOS " + std::to_string(e.wParam) + " l" +
                             std::to_string(e.lParam));
        }
    }
    return writes;
}

std::vector<std::string> InstallRunInProcess::Matches(const std::string& pattern) {
    std::vector<std::string> paths;
    CFileFind finder;
    BOOL bWorking = finder.FindFile(pattern.c_str());
    while (bWorking) {
        // FindNextFile must come before the first path is read. It returns zero when it has moved
        // to the last match, so that match is still handled before the loop ends.
        bWorking = finder.FindNextFile();
        if (!finder.IsDirectory())
            paths.emplace_back(finder.GetFilePath().View());
    }
    return paths;
}
