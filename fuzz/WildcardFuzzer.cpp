// AfxMatchWildcard on any pattern and name, against a table of which prefix of the pattern
// matches which prefix of the name under the original platform's rules (see the matcher),
// for inputs small enough for the table to stay quick.
// The first byte gives the pattern's length; the rest is the pattern, then the name.
#include "platform/Wildcard.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace {

bool SameLetter(char a, char b) {
    const auto upper = [](char ch) { return ch >= 'a' && ch <= 'z' ? ch - 'a' + 'A' : ch; };
    return upper(a) == upper(b);
}

bool Reference(std::string_view pattern, std::string_view name) {
    const std::size_t lastDot = name.rfind('.');
    // row[j]: the pattern so far matches the first j bytes of the name.
    std::vector<char> row(name.size() + 1, 0);
    row[0] = 1;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char p = pattern[i];
        const char after = i + 1 < pattern.size() ? pattern[i + 1] : '\0';
        const bool bLast = i + 1 == pattern.size();
        std::vector<char> next(name.size() + 1, 0);
        for (std::size_t j = 0; j <= name.size(); ++j) {
            const bool bEnd = j == name.size();
            // The byte the element would take, and whether the row before it matched.
            const bool bTake = j > 0 && row[j - 1];
            const char taken = j > 0 ? name[j - 1] : '\0';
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
                b = bTake && SameLetter(p, taken);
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
    if ((pattern.size() + 1) * (name.size() + 1) <= (1u << 16) &&
        bMatch != Reference(pattern, name))
        std::abort();
    return 0;
}
