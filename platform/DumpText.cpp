/*
 * Turns texts and control kinds into words for a line-based report. Quoted escapes line ends, so
 * that a value of several lines stays on one.
 */
#include "platform/DumpText.h"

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
        // The backslash is escaped too, so that a line feed, written \n, differs from a backslash
        // followed by the letter n, written \\n.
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
    // Other, and a value outside the enumeration, reach the return below.
    case AfxWindowKind::Other:
        break;
    }
    return "Other";
}
