// The test builds' report: when QELP_WINDOW_DUMP names a file, each report appends a block
// to it, "== EVENT" and a line for each shown window or box and each of its visible
// controls and rows, so that the windowed tests read back what a person would see.
#include "platform/DumpText.h"
#include "platform/WindowQueries.h"
#include "platform/WindowReport.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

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

// The dump with the block added is written beside it and renamed over it, so that a reader
// never sees half a block (a text box's text may be megabytes). Binary, so that the lines
// end in LF on every platform.
void Dump(const char* pszEvent, const std::string& windows) {
    static const char* const pszDumpPath = std::getenv("QELP_WINDOW_DUMP");
    if (pszDumpPath == nullptr || pszDumpPath[0] == '\0')
        return;
    const std::filesystem::path path(pszDumpPath);
    std::string text;
    if (std::ifstream in(path, std::ios::binary); in)
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    text += "== " + std::string(pszEvent) + "\n" + windows;
    std::filesystem::path next = path;
    next += ".next";
    {
        std::ofstream out(next, std::ios::binary | std::ios::trunc);
        if (!out.write(text.data(), static_cast<std::streamsize>(text.size())))
            return;
    }
    std::error_code error;
    std::filesystem::rename(next, path, error);
}

} // namespace

void AfxReportShown(const AfxWindow* hDlg) {
    Dump("shown", Describe(hDlg));
}

void AfxReportStep(const AfxWindow* hDlg) {
    Dump("step", Describe(hDlg));
}

void AfxReportPainted(const AfxWindow* hDlg) {
    Dump("painted", Describe(hDlg));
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
