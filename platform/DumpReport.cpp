// The test builds' report: when QELP_WINDOW_DUMP names a file, each report appends a block
// to it, "== EVENT" and a line for each shown window or box and each of its visible
// controls and rows, so that the windowed tests read back what a person would see.
#include "platform/DumpText.h"
#include "platform/WindowQueries.h"
#include "platform/WindowReport.h"

#include <cstdio>
#include <cstdlib>

namespace {

std::string Place(const AfxShownPlace& place) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%d,%d %dx%d", place.x, place.y, place.w, place.h);
    return buffer;
}

std::string Describe(const AfxShownWindow& window) {
    std::string out = "window " + Quoted(window.title) + " " + Place(window.place) + "\n";
    for (const AfxShownControl& control : window.controls) {
        out += "  " + std::string(KindName(control.kind)) + " " + std::to_string(control.nID) +
               " " + Place(control.place);
        if (control.bDefault)
            out += " default";
        if (control.bGreyed)
            out += " greyed";
        if (control.bFocused)
            out += " focused";
        out += " " + Quoted(control.text) + "\n";
        for (const AfxShownRow& row : control.rows)
            out += "    row " + Place(row.place) + " " + Quoted(row.text) +
                   (row.bSelected ? " selected\n" : "\n");
    }
    return out;
}

std::string Describe(const AfxWindow* hDlg) {
    const std::optional<AfxShownWindow> window = AfxReadShownWindow(hDlg);
    return window ? Describe(*window) : std::string();
}

std::string DescribeShown(const AfxDialogList& dialogs) {
    std::string windows;
    for (const AfxWindow* hDlg : dialogs)
        windows += Describe(hDlg);
    return windows;
}

const char* IconName(UINT nType) {
    switch (AfxBoxIconOf(nType)) {
    case AfxBoxIcon::Error:
        return "error";
    case AfxBoxIcon::Warning:
        return "warning";
    case AfxBoxIcon::Plain:
        break;
    }
    return "plain";
}

// Binary, so that the lines end in LF on every platform.
void Dump(const char* pszEvent, const std::string& windows) {
    static const char* const pszDumpPath = std::getenv("QELP_WINDOW_DUMP");
    if (pszDumpPath == nullptr || pszDumpPath[0] == '\0')
        return;
    std::FILE* pFile = std::fopen(pszDumpPath, "ab");
    if (pFile == nullptr)
        return;
    std::fprintf(pFile, "== %s\n%s", pszEvent, windows.c_str());
    std::fclose(pFile);
}

} // namespace

void AfxReportShown(const AfxWindow* hDlg) {
    Dump("shown", Describe(hDlg));
}

void AfxReportStep(const AfxWindow* hDlg) {
    Dump("step", Describe(hDlg));
}

void AfxReportModal(const AfxDialogList& dialogs) {
    Dump("modal", DescribeShown(dialogs));
}

void AfxReportMessageBox(const AfxShownBox& box, const AfxDialogList& dialogs) {
    std::string out = std::string("box ") + IconName(box.nType) + " " + Quoted(box.caption);
    if (box.place)
        out += " " + Place(*box.place);
    Dump("message", out + "\n  text " + Quoted(box.text) + "\n" + DescribeShown(dialogs));
}
