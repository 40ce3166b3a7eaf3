/*
 * Converts narrow text to UTF-8 in one pass. DisplayText copies ASCII directly and asks
 * Utf8SequenceAt about any other byte; a valid sequence is copied whole, otherwise that single
 * byte goes through AnsiCharacter and AppendUtf8. Text that mixes both encodings therefore still
 * comes out as valid UTF-8.
 */
#include "platform/fltk/DisplayText.h"

namespace {

// Windows-1252 at 0x80..0x9F; 0 where the code page defines no character.
constexpr char32_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// Writes at most three bytes, enough because AnsiCharacter returns nothing above U+FFFD. U+20AC
// becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
        return;
    }
    if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
        return;
    }
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
}

// Outside 0x80..0x9F the code page agrees with Unicode, so 0xE9 is simply U+00E9.
char32_t AnsiCharacter(unsigned char byte) {
    if (byte < 0x80 || byte >= 0xA0)
        return byte;
    const char32_t c = kCp1252High[byte - 0x80];
    return c != 0 ? c : 0xFFFD;
}

// The length of the valid UTF-8 sequence of more than one byte that starts at i; 0 when the
// bytes there are no such sequence (overlong forms, surrogates and values past U+10FFFF
// included).
std::size_t Utf8SequenceAt(std::string_view bytes, std::size_t i) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    std::size_t length = 0;
    char32_t c = 0;
    // 0xC0 and 0xC1 could only start overlong forms; leaving them out here is why the later
    // overlong check covers just lengths 3 and 4.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        c = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        c = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        c = lead & 0x07u;
    } else {
        return 0;
    }
    if (i + length > bytes.size())
        return 0;
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(bytes[i + k]);
        if ((next & 0xC0) != 0x80)
            return 0;
        c = (c << 6) | (next & 0x3Fu);
    }
    const bool bOverlong = (length == 3 && c < 0x800) || (length == 4 && c < 0x10000);
    const bool bSurrogate = c >= 0xD800 && c <= 0xDFFF;
    if (bOverlong || bSurrogate || c > 0x10FFFF)
        return 0;
    return length;
}

} // namespace

std::string DisplayText(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte < 0x80) {
            out += static_cast<char>(byte);
            ++i;
            continue;
        }
        if (const std::size_t length = Utf8SequenceAt(bytes, i)) {
            out.append(bytes.substr(i, length));
            i += length;
            continue;
        }
        AppendUtf8(out, AnsiCharacter(byte));
        // Only one byte is consumed, so the next gets its own test: a text ending in E2 82 yields
        // U+00E2 and then U+201A.
        ++i;
    }
    return out;
}
