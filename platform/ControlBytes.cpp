/*
 * Replaces each control byte not listed in kept with one "?", so the length stays the same.
 */
#include "platform/ControlBytes.h"

std::string AfxMarkControlBytes(std::string_view text, std::string_view kept) {
    std::string out(text);
    for (char& ch : out) {
        if (AfxIsControlByte(ch) && kept.find(ch) == std::string_view::npos)
            ch = '?';
    }
    return out;
}
