/*
 * Builds the text of a window dump and adds it to a file: Quoted and KindName supply pieces for
 * its lines, and AppendToDump opens, writes and closes the file within one call, so nothing stays
 * open between events.
 */
#include "platform/win32/windows/TestDump.h"

#include <cstdio>

std::string Quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        switch (c) {
        case '\n':
            out += "\\n";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\r':
            out += "\\r";
            break;
        case '"':
        case '\\':
            out += '\\';
            out += c;
            break;
        default:
            out += c;
            break;
        }
    }
    return out + "\"";
}

const char* KindName(AfxWindowKind kind) {
    switch (kind) {
    case AfxWindowKind::Dialog:
        return "Dialog";
    case AfxWindowKind::Button:
        return "Button";
    case AfxWindowKind::Edit:
        return "Edit";
    case AfxWindowKind::Static:
        return "Static";
    case AfxWindowKind::ListBox:
        return "ListBox";
    case AfxWindowKind::Progress:
        return "Progress";
    // Breaks out instead of returning, so that a value outside the enumerators ends at the same
    // "Other".
    case AfxWindowKind::Other:
        break;
    }
    return "Other";
}

// Binary, so that the lines end in LF on every platform.
void AppendToDump(const std::string& path, const char* pszEvent, const std::string& windows) {
    if (path.empty())
        return;
    std::FILE* pFile = std::fopen(path.c_str(), "ab");
    if (pFile == nullptr)
        return;
    // The text goes in as an argument, so a percent sign in it is printed as it stands. It must
    // bring its own last line end, or the next "==" heading would join its last line.
    std::fprintf(pFile, "== %s\n%s", pszEvent, windows.c_str());
    std::fclose(pFile);
}
