/*
 * Escapes byte by byte, so UTF-8 sequences pass through unchanged; the text a"b comes out as
 * "a\"b", outer quotes included.
 */
#include "platform/fltk/Quoted.h"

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
