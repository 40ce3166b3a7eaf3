// AfxMatchWildcard on any pattern and name, against a table of which prefix of the pattern
// matches which prefix of the name, for inputs small enough for the table to stay quick.
// The first byte gives the pattern's length; the rest is the pattern, then the name.
#include "platform/Wildcard.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace {

bool Reference(std::string_view pattern, std::string_view name) {
    // row[j]: the pattern so far matches the first j bytes of the name.
    std::vector<char> row(name.size() + 1, 0);
    row[0] = 1;
    for (const char p : pattern) {
        std::vector<char> next(name.size() + 1, 0);
        for (std::size_t j = 0; j <= name.size(); ++j) {
            if (p == '*')
                next[j] = static_cast<char>(row[j] || (j > 0 && next[j - 1]));
            else if (j > 0)
                next[j] = static_cast<char>(row[j - 1] && (p == '?' || p == name[j - 1]));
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
