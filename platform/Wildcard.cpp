#include "platform/Wildcard.h"

// Greedy: each "*" first takes nothing, and on a mismatch only the latest "*" takes one
// byte more. Earlier stars never need to be revisited, because a later star can absorb
// whatever they would have, so the work stays at most pattern length times name length.
bool AfxMatchWildcard(std::string_view pattern, std::string_view name) {
    constexpr std::size_t kNoStar = std::string_view::npos;
    std::size_t p = 0;
    std::size_t n = 0;
    std::size_t starP = kNoStar;
    std::size_t starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
            continue;
        }
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
            ++p;
            ++n;
            continue;
        }
        if (starP == kNoStar)
            return false;
        p = starP + 1;
        n = ++starN;
    }
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}
