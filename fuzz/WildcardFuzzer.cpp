// AfxMatchWildcard on any pattern and name, against a table of which prefix of the pattern
// matches which prefix of the name under the original platform's rules (see the matcher),
// for inputs small enough for the table to stay quick. Where both are UTF-8 (as the C
// library reads it in C.UTF-8) the table is one of characters, letters folded by the C
// library's upper case; else one of bytes, ASCII letters folded.
// The first byte gives the pattern's length; the rest is the pattern, then the name.
#include "platform/Wildcard.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <locale.h>
#include <string>
#include <string_view>
#include <vector>

namespace {

const locale_t g_utf8 = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{});

// The C library takes values beyond U+10FFFF, which are no UTF-8.
bool Characters(std::string_view bytes, std::u32string& rOut) {
    const locale_t previous = ::uselocale(g_utf8);
    std::mbstate_t state{};
    bool bValid = true;
    while (!bytes.empty()) {
        wchar_t ch = 0;
        const std::size_t length = std::mbrtowc(&ch, bytes.data(), bytes.size(), &state);
        bValid = length <= bytes.size() && static_cast<char32_t>(ch) <= 0x10FFFF;
        if (!bValid)
            break;
        rOut += static_cast<char32_t>(ch);
        bytes.remove_prefix(length == 0 ? 1 : length);
    }
    ::uselocale(previous);
    return bValid;
}

std::u32string Bytes(std::string_view bytes) {
    std::u32string out;
    for (char byte : bytes)
        out += static_cast<unsigned char>(byte);
    return out;
}

char32_t AsciiUpper(char32_t ch) {
    return ch >= 'a' && ch <= 'z' ? ch - 'a' + 'A' : ch;
}

char32_t Upper(char32_t ch) {
    return static_cast<char32_t>(::towupper_l(static_cast<wint_t>(ch), g_utf8));
}

template <typename Fold>
bool Reference(std::u32string_view pattern, std::u32string_view name, Fold fold) {
    const std::size_t lastDot = name.rfind('.');
    // row[j]: the pattern so far matches the first j bytes of the name.
    std::vector<char> row(name.size() + 1, 0);
    row[0] = 1;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char32_t p = pattern[i];
        const char32_t after = i + 1 < pattern.size() ? pattern[i + 1] : '\0';
        const bool bLast = i + 1 == pattern.size();
        std::vector<char> next(name.size() + 1, 0);
        for (std::size_t j = 0; j <= name.size(); ++j) {
            const bool bEnd = j == name.size();
            // The byte the element would take, and whether the row before it matched.
            const bool bTake = j > 0 && row[j - 1];
            const char32_t taken = j > 0 ? name[j - 1] : '\0';
            bool b = false;
            if (p == '*' && !bLast && after == '.') // stops before the last dot
                b = row[j] || (j > 0 && next[j - 1] && j - 1 != lastDot);
            else if (p == '*')
                b = row[j] || (j > 0 && next[j - 1]);
            else if (p == '?') // one byte but a dot, or nothing at a dot or the end
                b = (bTake && taken != '.') || (row[j] && (bEnd || name[j] == '.'));
            else if (p == '.' && (bLast || after == '*' || after == '?')) // a dot or the end
                b = (bTake && taken == '.') || (row[j] && bEnd);
            else
                b = bTake && fold(p) == fold(taken);
            next[j] = static_cast<char>(b);
        }
        row.swap(next);
    }
    return row[name.size()] != 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::size_t split = rest.empty() ? 0 : data[0] % (rest.size() + 1);
    const std::string_view pattern = rest.substr(0, split);
    const std::string_view name = rest.substr(split);
    const bool bMatch = AfxMatchWildcard(pattern, name);
    if ((pattern.size() + 1) * (name.size() + 1) > (1u << 16))
        return 0;
    std::u32string pattern32;
    std::u32string name32;
    const bool bWant = Characters(pattern, pattern32) && Characters(name, name32)
                           ? Reference(pattern32, name32, Upper)
                           : Reference(Bytes(pattern), Bytes(name), AsciiUpper);
    if (bMatch != bWant)
        std::abort();
    return 0;
}
